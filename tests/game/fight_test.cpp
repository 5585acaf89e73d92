// The fight, run headless from input scripts and read back from its frame trace: guns, reloads,
// spawns, hits, escapes, aim and the order of the layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "fight_support.h"
#include "game_support.h"
#include "jeu.h"
#include "main.h"

namespace {

using namespace gametest;
using testsupport::filterOp;

constexpr unsigned kSeed = 7;
constexpr int kNoZombies = 0;  // a layout that spawns nothing

// The fight a test plays. It ends after frames frames, or when the player falls if endOnDeath.
struct Arena {
  int layout = kNoZombies;
  int pivotX = 62;
  int pivotY = 140;
  int slots = 10;
  int spawnModulus = 300;
  int kindChoice = 4;
  int frames = 40;
  bool endOnDeath = false;
  std::function<void(Weapon*, ZombieKind*)> prepare;  // changes the tables before the fight
  std::function<void(FightRules&)> story;             // Story's changes to the rules
};

Arena arena;
IntraFont* fightFont = nullptr;
FightResult result;
int killsSeen = 0;

int fightEntry(int, char**) {
  geInit();
  std::srand(kSeed);
  FightAssets assets = loadFightAssets();
  fightFont = assets.font;
  if (arena.prepare) arena.prepare(assets.weapons.data(), assets.kinds.data());
  const FightSettings settings{assets.font,        assets.weapons.data(), assets.kinds.data(),
                               assets.background,  assets.mask,           arena.layout,
                               arena.pivotX,       arena.pivotY,          arena.slots,
                               arena.spawnModulus, arena.kindChoice};
  FightRules rules;
  int frame = 0;
  killsSeen = 0;
  rules.onKill = [](int kills) { killsSeen = kills; };
  rules.endTest = [&frame](const FightResult& state) {
    ++frame;
    const bool over = arena.endOnDeath ? state.player.health <= 0 : frame >= arena.frames;
    return over ? FightOutcome::kLost : FightOutcome::kOngoing;
  };
  rules.scoreText = [](const FightResult&) { return "Score: 0"; };
  if (arena.story) arena.story(rules);
  result = runFight(settings, rules);
  return 0;
}

// The fight's frames as shown. The fight reads frame i's pad at tick i, so a script line at
// tick t is first seen by frame t.
struct Played {
  std::vector<std::vector<TraceRecord>> frames;
  std::vector<TraceRecord> trace;
};

Played play(const Arena& a, const std::string& script) {
  arena = a;
  StartupData data;
  const auto run = runEntry(data.dir, script, fightEntry);
  EXPECT_EQ(run.status, 0);
  return {shownFrames(run.trace), run.trace};
}

// The frames in which a shot was fired: each shot rewinds the shot sound.
std::vector<int> shotFrames(const Played& played) {
  std::vector<int> frames;
  for (const auto& r : filterOp(played.trace, "audio")) {
    if (r.str("call") == "rewind" && r.num("channel") == 17) frames.push_back(int(r.tick()));
  }
  return frames;
}

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}

std::vector<TraceRecord> of(const std::vector<TraceRecord>& frame, const std::string& op,
                            const std::string& imagePrefix) {
  std::vector<TraceRecord> found;
  for (const auto& r : filterOp(frame, op)) {
    if (startsWith(r.str("image"), imagePrefix)) found.push_back(r);
  }
  return found;
}

std::vector<TraceRecord> fills(const std::vector<TraceRecord>& frame, const std::string& color) {
  std::vector<TraceRecord> found;
  for (const auto& r : filterOp(frame, "fill")) {
    if (r.str("color") == color) found.push_back(r);
  }
  return found;
}

bool reloadBarShown(const std::vector<TraceRecord>& frame) {
  return !fills(frame, "ff1f1f1f").empty();
}

int loadedRounds(const std::vector<TraceRecord>& frame) {
  int count = 0;
  for (const auto& r : of(frame, "blit", "Images/magazine.png")) count += r.num("sx") == 16;
  return count;
}

float gunAngle(const std::vector<TraceRecord>& frame) {
  return float(of(frame, "rotate", "Armes/").at(0).num("angle"));
}

// CROSS pressed at tick from and every every ticks after, count times, each held one tick.
std::string taps(int from, int count, int every, const std::string& button = "CROSS") {
  std::string script;
  for (int i = 0; i < count; ++i) {
    script += std::to_string(from + every * i) + " " + button + "\n" +
              std::to_string(from + every * i + 1) + "\n";
  }
  return script;
}

std::vector<int> series(int from, int count, int every) {
  std::vector<int> values;
  for (int i = 0; i < count; ++i) values.push_back(from + every * i);
  return values;
}

// The gun at index first in the table, so that the fight starts with it.
std::function<void(Weapon*, ZombieKind*)> startWith(int index) {
  return [index](Weapon* w, ZombieKind*) { w[0] = w[index]; };
}

TEST(FightGuns, EachFireModeKeepsItsCadence) {
  struct Case {
    const char* what;
    int gun;
    std::string script;
    std::vector<int> shots;
  };
  const Case cases[] = {
      {"Pistol held: one shot, even from the first frame", 0, "0 CROSS\n", {0}},
      {"Pistol: a release and a new press", 0, "0 CROSS\n3\n5 CROSS\n8\n", {0, 5}},
      {"Uzi held: every 5th frame", 1, "0 CROSS\n", series(0, 8, 5)},
      {"M16 held: every 5th frame", 2, "0 CROSS\n", series(0, 8, 5)},
      {"Machinegun held: every 3rd frame", 3, "0 CROSS\n", series(0, 14, 3)},
  };
  for (const Case& c : cases) {
    Arena a;
    a.prepare = startWith(c.gun);
    EXPECT_EQ(shotFrames(play(a, c.script)), c.shots) << c.what;
  }
}

TEST(FightGuns, ThePistolsSeventhShotStartsAReloadThatEndsReloadFramesLater) {
  struct Case {
    double difficulty;
    int reload;
  };
  for (const Case c : {Case{1.0, 130}, Case{0.65, 84}}) {
    Arena a;
    a.frames = 150;
    a.prepare = [c](Weapon* w, ZombieKind*) { applyDifficulty(w, c.difficulty); };
    const Played played = play(a, taps(0, 75, 2));
    std::vector<int> expected = series(0, 7, 2);
    expected.push_back(12 + c.reload);
    const auto shots = shotFrames(played);
    ASSERT_GE(shots.size(), 8u);
    EXPECT_EQ(std::vector<int>(shots.begin(), shots.begin() + 8), expected) << c.reload;
    // The gauge shows the rounds left, then the reload bar from the emptying shot on.
    EXPECT_EQ(loadedRounds(played.frames[10]), 1);
    EXPECT_FALSE(reloadBarShown(played.frames[11]));
    EXPECT_TRUE(reloadBarShown(played.frames[12]));
    // Refilled in the frame before the next shot.
    EXPECT_TRUE(reloadBarShown(played.frames[12 + c.reload - 2]));
    EXPECT_FALSE(reloadBarShown(played.frames[12 + c.reload - 1]));
  }
}

TEST(FightGuns, SquareReloadsOnlyAMagazineWithRoundsFiredAndRefillsItWhole) {
  Arena a;
  a.frames = 145;
  // SQUARE on the full magazine, one shot at 5, SQUARE at 8, CROSS again from 130 on.
  const Played played = play(a, "0 SQUARE\n3\n5 CROSS\n6\n8 SQUARE\n9\n130 CROSS\n");
  for (int f = 0; f < 8; ++f) EXPECT_FALSE(reloadBarShown(played.frames[f])) << f;
  EXPECT_EQ(loadedRounds(played.frames[7]), 6);
  EXPECT_TRUE(reloadBarShown(played.frames[8]));
  EXPECT_TRUE(reloadBarShown(played.frames[136]));
  EXPECT_FALSE(reloadBarShown(played.frames[137]));
  EXPECT_EQ(loadedRounds(played.frames[137]), 7);
  EXPECT_EQ(shotFrames(played), (std::vector<int>{5, 138}));
}

TEST(FightGuns, ASwitchBreaksAReloadAndTheNextReloadGoesOnFromItsCount) {
  Arena a;
  a.frames = 130;
  // Pistol shot at 0, SQUARE at 2 (the count reaches 11 in frame 12), TRIANGLE at 12 to the Uzi,
  // an Uzi shot at 14 and SQUARE at 20: the Uzi's 110 frames end 98 frames later, not 109.
  const Played played = play(a,
                             "0 CROSS\n2 SQUARE\n3\n12 TRIANGLE\n13\n14 CROSS\n15\n"
                             "20 SQUARE\n21\n");
  EXPECT_EQ(shotFrames(played), (std::vector<int>{0, 14}));
  EXPECT_TRUE(reloadBarShown(played.frames[11]));
  EXPECT_FALSE(reloadBarShown(played.frames[12]));
  EXPECT_EQ(printsOf(played.frames[12], "Uzi", "ff0080ff").size(), 1u);
  EXPECT_TRUE(reloadBarShown(played.frames[117]));
  EXPECT_FALSE(reloadBarShown(played.frames[118]));
  EXPECT_EQ(loadedRounds(played.frames[118]), 25);
}

TEST(FightGuns, AnEmptyGunSwitchedBackToWaitsForItsReload) {
  Arena a;
  a.frames = 160;
  // Seven shots empty the Pistol by frame 12; four switches come back to it at frame 20 with its
  // reload cleared, CROSS held from 21. Its count (3 before the switch) goes on from 21.
  const Played played =
      play(a, taps(0, 7, 2) + taps(14, 3, 2, "TRIANGLE") + "20 TRIANGLE\n21 CROSS\n");
  std::vector<int> expected = series(0, 7, 2);
  expected.push_back(21 + 127);
  EXPECT_EQ(shotFrames(played), expected);
  EXPECT_TRUE(reloadBarShown(played.frames[21]));
}

TEST(FightGuns, OnlyTheCurrentMagazinesShotsFlyAndTheOthersWaitWhereTheyStopped) {
  Arena a;
  a.frames = 14;
  const Played played = play(a, taps(0, 3, 2) + taps(6, 4, 2, "TRIANGLE"));
  const auto before = of(played.frames[5], "rotate", "Images/tir.png");
  ASSERT_EQ(before.size(), 3u);
  for (int f = 6; f < 12; ++f)
    EXPECT_TRUE(of(played.frames[f], "rotate", "Images/tir.png").empty());
  const auto after = of(played.frames[12], "rotate", "Images/tir.png");
  ASSERT_EQ(after.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(after[i].num("x"), before[i].num("x") + 8, 1) << i;
}

TEST(FightAim, UpAndDownTurnTheGunWithinLimitsThatOnlyRecoilPasses) {
  struct Case {
    const char* what;
    int frames;
    std::string script;
    float angle;
  };
  const Case cases[] = {
      {"UP stops at 75", 100, "0 UP\n", 75},
      {"DOWN stops at -75", 100, "0 DOWN\n", -75},
      {"stick above 55 aims up", 10, "0 ly=55\n", 10},
      {"stick at 56 holds", 10, "0 ly=56\n", 0},
      {"stick at 201 aims down", 10, "0 ly=201\n", -10},
      {"stick at 200 holds", 10, "0 ly=200\n", 0},
      {"UP and DOWN: UP", 10, "0 UP DOWN\n", 10},
      {"UP and DOWN at 75: DOWN", 82, "0 UP\n80 UP DOWN\n81\n", 74},
  };
  for (const Case& c : cases) {
    Arena a;
    a.frames = c.frames;
    const Played played = play(a, c.script);
    ASSERT_EQ(played.frames.size(), size_t(c.frames)) << c.what;
    EXPECT_EQ(gunAngle(played.frames.back()), c.angle) << c.what;
  }

  // The Machinegun's recoil lifts the gun past 75; UP then does nothing, DOWN brings it back.
  Arena a;
  a.frames = 85;
  a.prepare = startWith(3);
  const Played played = play(a, "0 UP\n76 UP CROSS\n77 UP\n80 DOWN\n");
  EXPECT_EQ(gunAngle(played.frames[75]), 75);
  EXPECT_EQ(gunAngle(played.frames[76]), 77);
  EXPECT_EQ(gunAngle(played.frames[79]), 77);
  EXPECT_EQ(gunAngle(played.frames[84]), 72);
}

// Where a zombie of height h first shows, one frame after its spawn at x 479.
std::vector<int> firstRows(int layout, int h) {
  switch (layout) {
    case 1:
      return {258 - h};
    case 2:
      return {int(float(278 - h) - 0.3075)};
    default:
      return {157 - h, int(float(270 - h) - 0.21), int(float(38 - h) + 0.225)};
  }
}

TEST(FightZombies, EachLayoutSpawnsOnItsRowsAtTheRightEdge) {
  for (int layout : {1, 2, 3}) {
    Arena a;
    a.layout = layout;
    a.spawnModulus = 2;  // a free entry spawns half the time
    a.frames = 60;
    const Played played = play(a, "");
    std::vector<int> rowsSeen;
    for (const auto& frame : played.frames) {
      for (const auto& z : of(frame, "blit", "Ennemis/")) {
        if (z.num("x") != 478) continue;
        const auto rows = firstRows(layout, int(z.num("h")));
        const int row = int(std::find(rows.begin(), rows.end(), int(z.num("y"))) - rows.begin());
        ASSERT_LT(row, int(rows.size())) << "layout " << layout << " y " << z.num("y");
        if (std::find(rowsSeen.begin(), rowsSeen.end(), row) == rowsSeen.end()) {
          rowsSeen.push_back(row);
        }
      }
    }
    EXPECT_EQ(rowsSeen.size(), firstRows(layout, 0).size()) << "layout " << layout;
  }
}

TEST(FightZombies, NoMoreThanTenAliveAndNoneOnAnUnknownLayout) {
  struct Case {
    int layout;
    size_t most;
  };
  for (const Case c : {Case{1, 10}, Case{4, 0}, Case{0, 0}}) {
    Arena a;
    a.layout = c.layout;
    a.slots = 20;
    a.spawnModulus = 2;
    a.frames = 60;
    size_t most = 0;
    for (const auto& frame : play(a, "").frames) {
      most = std::max(most, of(frame, "blit", "Ennemis/").size());
    }
    EXPECT_EQ(most, c.most) << "layout " << c.layout;
  }
}

TEST(FightZombies, ClimbersOfLayoutTwoRiseAllTheWayWhileLayoutThreeLevelsThemOff) {
  for (int layout : {2, 3}) {
    Arena a;
    a.layout = layout;
    a.slots = 3;
    a.spawnModulus = 60;
    a.kindChoice = 1;  // 64 high: the middle row stands at y 93
    a.frames = 1500;
    int late = 0;
    for (const auto& frame : play(a, "").frames) {
      for (const auto& z : of(frame, "blit", "Ennemis/basic.png")) {
        if (z.num("x") >= 60) continue;
        ++late;
        if (layout == 2) {
          EXPECT_LT(z.num("y"), 93 - 40);  // far above the middle row
        } else {
          EXPECT_GE(z.num("y"), 92);
          EXPECT_LE(z.num("y"), 93);
        }
      }
    }
    EXPECT_GT(late, 0) << "layout " << layout;
  }
}

// One basic zombie walking the ground row into the Pistol's line of fire.
Arena shootingRange() {
  Arena a;
  a.layout = 1;
  a.slots = 1;
  a.spawnModulus = 2;
  a.kindChoice = 1;
  a.pivotY = 226;
  return a;
}

TEST(FightZombies, HitsTakeTheGunsDamageAndPushBackAndAKillIsDrawnOnceMore) {
  Arena a = shootingRange();
  a.frames = 70;
  const Played played = play(a, taps(0, 7, 2));
  // The red part of the bar: 30 pixels at 100 health, 21 at 70, 12 at 40, 3 at 10.
  std::vector<int> widths;
  int deathFrame = -1;
  for (size_t f = 1; f < played.frames.size() && deathFrame < 0; ++f) {
    const auto& frame = played.frames[f];
    const auto zombie = of(frame, "blit", "Ennemis/basic.png");
    const auto red = fills(frame, "960000b7");
    if (zombie.empty()) continue;
    ASSERT_EQ(fills(frame, "96000000").size(), 1u);
    const int width = red.empty() ? 0 : int(red[0].num("w"));
    if (widths.empty() || widths.back() != width) {
      widths.push_back(width);
      if (widths.size() > 1) {
        // Knocked back 2.25 and walked 0.75: half a pixel either way of 1.5.
        const double moved =
            zombie[0].num("x") - of(played.frames[f - 1], "blit", "Ennemis/basic.png")[0].num("x");
        EXPECT_GE(moved, 1) << "frame " << f;
        EXPECT_LE(moved, 2) << "frame " << f;
      }
    }
    if (width == 0) deathFrame = int(f);
  }
  EXPECT_EQ(widths, (std::vector<int>{30, 21, 12, 3, 0}));
  ASSERT_GT(deathFrame, 0);
  // Gone the frame after (its entry may spawn again, at the right edge).
  for (const auto& z : of(played.frames[size_t(deathFrame) + 1], "blit", "Ennemis/basic.png")) {
    EXPECT_EQ(z.num("x"), 478);
  }
  EXPECT_EQ(result.kills, 1);
  EXPECT_EQ(killsSeen, 1);
}

int redHealth(const std::vector<TraceRecord>& frame) {
  const auto red = fills(frame, "820000b7");
  return red.empty() ? 0 : int(red[0].num("w"));
}

// Knock-back keeps a zombie hit in play from crossing the escape line in the frame it is killed,
// so the fixture places a zombie already past the line with a shot on it.
Fight edge;

int edgeEntry(int, char**) {
  arena = Arena{};
  arena.layout = 1;
  arena.frames = 1;
  arena.prepare = [](Weapon* weapons, ZombieKind* kinds) {
    FightRules rules;
    edge = startFight({fightFont, weapons, kinds, nullptr, nullptr, 1, 62, 140, 1, 300, 1}, rules);
    edge.zombies[0] = creerZombie(0, kStraight, 1, -40.0f, 194.0f);
    edge.liveZombies = 1;
    edge.shots[0] = {0.0f, 200.0f, 0.0f, 0.0f, 0.0f, 1};
    weapons[0].roundsFired = 1;
    playFightFrame(edge);
  };
  return fightEntry(0, nullptr);
}

TEST(FightZombies, AZombieKilledPastTheEscapeLineIsDrawnButDoesNotEscape) {
  StartupData data;
  const auto run = runEntry(data.dir, "", edgeEntry);
  const auto frames = shownFrames(run.trace);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(of(frames[0], "blit", "Ennemis/basic.png").size(), 1u);
  EXPECT_EQ(edge.state.kills, 1);
  EXPECT_EQ(edge.liveZombies, 0);
  EXPECT_EQ(edge.state.player.health, 100.0f);
}

TEST(FightZombies, TenEscapesTakeTheHealthToExactlyZeroAndEndTheFightInThatFrame) {
  Arena a;
  a.layout = 1;
  a.spawnModulus = 2;
  a.endOnDeath = true;
  const Played played = play(a, "");
  EXPECT_EQ(result.player.health, 0.0f);
  EXPECT_EQ(result.outcome, FightOutcome::kLost);
  ASSERT_GE(played.frames.size(), 2u);
  EXPECT_EQ(redHealth(played.frames.back()), 0);
  EXPECT_EQ(fills(played.frames.back(), "82000000").size(), 1u);
  EXPECT_GT(redHealth(played.frames.end()[-2]), 0);
  EXPECT_TRUE(unshownTail(played.trace).empty());  // the last frame is shown
}

// What a frame's records draw, one word each, runs of the same word kept once.
std::vector<std::string> layers(const std::vector<TraceRecord>& frame) {
  std::vector<std::string> words;
  for (const auto& r : frame) {
    std::string word = r.op();
    if (r.has("image")) {
      const std::string& image = r.str("image");
      word = startsWith(image, "Ennemis/")    ? "zombie"
             : startsWith(image, "Armes/")    ? "gun"
             : image == "Images/tir.png"      ? "shot"
             : image == "Images/magazine.png" ? "gauge"
             : image == "Niveaux/1/cache.png" ? "mask"
                                              : "background";
    } else if (r.op() == "fill") {
      const std::string& color = r.str("color");
      word = startsWith(color, "96") ? "zombie" : startsWith(color, "82") ? "health" : "gauge";
    } else if (r.op() == "print") {
      word = r.str("text");
    }
    if (words.empty() || words.back() != word) words.push_back(word);
  }
  return words;
}

TEST(FightFrame, LayersComeInTheirOrderAndStorysHooksChangeOnlyTheirPart) {
  Arena a = shootingRange();
  a.slots = 10;
  a.frames = 20;
  const std::string script = taps(0, 9, 2);
  const std::vector<std::string> survival = {"clear", "background", "shot",  "zombie",   "gun",
                                             "mask",  "health",     "gauge", "Score: 0", "Pistol"};
  Played played = play(a, script);
  EXPECT_EQ(layers(played.frames[18]), survival);

  // Story: no clear, its own shot-sound rule, a label over the HUD and its pause check after
  // the end test, with this frame's pad, ending the fight in a frame that is still shown.
  a.frames = 100;
  a.story = [](FightRules& rules) {
    rules.clearEachFrame = false;
    rules.shotSound = ShotSoundRule::kPlayOrRewind;
    rules.drawOverHud = [] { geIntraFontPrintScreen(200, 5, fightFont, "Level: 1", 0xc8ffffff); };
    rules.afterEndTest = [](const SceCtrlData& pad, FightOutcome outcome) {
      return (pad.Buttons & PSP_CTRL_START) != 0 ? FightOutcome::kLeft : outcome;
    };
  };
  played = play(a, script + "18 START\n");
  ASSERT_EQ(played.frames.size(), 19u);
  std::vector<std::string> story(survival.begin() + 1, survival.end());
  story.push_back("Level: 1");
  EXPECT_EQ(layers(played.frames[18]), story);
  EXPECT_EQ(result.outcome, FightOutcome::kLeft);
  const auto audio = filterOp(played.trace, "audio");
  ASSERT_GE(audio.size(), 4u);
  EXPECT_EQ(audio[2].str("call"), "status");  // after init and load
  EXPECT_EQ(audio[3].str("call"), "play");
}

}  // namespace
