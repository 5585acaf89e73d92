// Story mode, run headless through the real entry: the saved level, its fight, the pause menu,
// the quick-time event between levels, the defeat screen and the progress file.
//
// The test link wraps runFight and QTE (-Wl,--wrap). Both run for real; the test only notes what
// they were given and, where a plan asks for it, lets Story's hooks see the kill target reached or
// the player fallen from a chosen frame on, and seeds the event's prompts.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game_support.h"
#include "jeu.h"
#include "main.h"
#include "rotfall.h"
#include "runtime.h"

namespace {

using namespace gametest;

// From frame passAt (or loseAt) on, 1-based, Story's hooks see the kill target reached (or the
// player's health at 0); 0 leaves that alone.
struct FightPlan {
  int passAt = 0;
  int loseAt = 0;
};

struct FightSeen {
  FightSettings settings;
  std::array<int, kWeaponCount> reloadFrames;
  std::array<int, kWeaponCount> roundsFired;
};

std::deque<FightPlan> plans;
std::vector<FightSeen> fights;
std::optional<unsigned> qteSeed;
std::vector<uint64_t> qteTicks;

uint64_t currentTick() {
  return rt::tickAt(rt::current().nowUs());
}

FightRules followPlan(const FightRules& rules, const FightPlan& plan, int target) {
  auto frame = std::make_shared<int>(0);
  auto seen = [plan, frame, target](FightResult state) {
    if (plan.passAt != 0 && *frame >= plan.passAt) state.kills = target;
    if (plan.loseAt != 0 && *frame >= plan.loseAt) state.player.health = 0;
    return state;
  };
  FightRules planned = rules;
  planned.endTest = [endTest = rules.endTest, seen, frame](const FightResult& state) {
    ++*frame;
    return endTest(seen(state));
  };
  planned.scoreText = [scoreText = rules.scoreText, seen](const FightResult& state) {
    return scoreText(seen(state));
  };
  return planned;
}

}  // namespace

extern "C" {
FightResult __real__Z8runFightRK13FightSettingsRK10FightRules(const FightSettings& settings,
                                                              const FightRules& rules);
int __real__Z3QTEP5Image(Image* image);

FightResult __wrap__Z8runFightRK13FightSettingsRK10FightRules(const FightSettings& settings,
                                                              const FightRules& rules) {
  FightSeen seen{settings, {}, {}};
  for (int w = 0; w < kWeaponCount; ++w) {
    seen.reloadFrames[w] = settings.weapons[w].reloadFrames;
    seen.roundsFired[w] = settings.weapons[w].roundsFired;
  }
  fights.push_back(seen);
  if (plans.empty()) return __real__Z8runFightRK13FightSettingsRK10FightRules(settings, rules);
  const FightPlan plan = plans.front();
  plans.pop_front();
  return __real__Z8runFightRK13FightSettingsRK10FightRules(
      settings, followPlan(rules, plan, settings.zombieSlots));
}

int __wrap__Z3QTEP5Image(Image* image) {
  qteTicks.push_back(currentTick());
  if (qteSeed) std::srand(*qteSeed);
  return __real__Z3QTEP5Image(image);
}
}

namespace {

constexpr const char* kWhite = "ffffffff";
constexpr const char* kLabelColor = "c8ffffff";
constexpr const char* kRed = "ff0a14ff";

// CROSS held at the start skips the splash; the main menu then counts as entered in tick 1.
const std::string kSkipSplash = "0 CROSS\n10\n";
constexpr uint64_t kMainMenuEntered = 1;
// The fade between screens: fifteen frames of one tick each.
constexpr uint64_t kTransitionTicks = 15;

// A menu entered in tick entered reads its opening sample in the next tick, pauses 200 ms and
// reads frame k at entered + 13 + 2k. DOWN is pressed downs times, every other frame, then
// CROSS; chosen becomes the tick of the choice.
std::string choose(uint64_t entered, int downs, uint64_t& chosen) {
  std::string script;
  int frame = 1;
  for (int i = 0; i < downs; ++i, frame += 2) script += pressAt(entered + 12 + 2 * frame, "DOWN");
  script += pressAt(entered + 12 + 2 * frame, "CROSS");
  chosen = entered + 13 + 2 * frame;
  return script;
}

enum MainChoice { kContinueStory = 0, kNewStory = 1 };
enum Difficulty { kTrouble = 0, kHell = 1 };
enum PauseChoice { kContinue = 0, kMusic = 1, kExit = 2 };

// The way into a level from the main menu: the story entry, the fade, the difficulty. Fight frame
// f (1-based) then reads the pad in tick firstFrame + f - 1.
struct Start {
  std::string script;
  uint64_t firstFrame;
};

Start startStory(int entry, int difficulty, uint64_t menuEntered = kMainMenuEntered) {
  uint64_t chosen = 0;
  std::string script = choose(menuEntered, entry, chosen);
  script += choose(chosen + kTransitionTicks, difficulty, chosen);
  return {script, chosen};
}

// START held in the frame read in tick frameTick, then the pause menu's choices in turn (each
// menu entered in the tick of the choice before); chosen becomes the tick of the last.
std::string pause(uint64_t frameTick, const std::vector<int>& choices, uint64_t& chosen) {
  std::string script = pressAt(frameTick, "START");
  chosen = frameTick;
  for (int choice : choices) script += choose(chosen, choice, chosen);
  return script;
}

struct StoryRun {
  int status = 0;
  std::vector<TraceRecord> trace;
  std::vector<std::vector<TraceRecord>> frames;
};

StoryRun play(const StartupData& data, const std::string& script, uint64_t ticks) {
  fights.clear();
  qteTicks.clear();
  auto run = runEntry(data.dir, kSkipSplash + script, rotfall_main, ticks);
  plans.clear();
  qteSeed.reset();
  return {run.status, run.trace, shownFrames(run.trace)};
}

std::string levelDescription(int layout, int kindCount) {
  return std::to_string(layout) + "\n" + std::to_string(kindCount) + "\n62\n140\n";
}

// A fight frame is one that shows the score text.
bool isFightFrame(const std::vector<TraceRecord>& frame) {
  for (const auto& record : frame) {
    if (record.op() == "print" && record.str("color") == kWhite &&
        record.str("text").rfind("Score: ", 0) == 0) {
      return true;
    }
  }
  return false;
}

std::vector<std::vector<TraceRecord>> fightFrames(const StoryRun& run) {
  std::vector<std::vector<TraceRecord>> found;
  for (const auto& frame : run.frames) {
    if (isFightFrame(frame)) found.push_back(frame);
  }
  return found;
}

bool shows(const std::vector<TraceRecord>& frame, const std::string& text,
           const std::string& color) {
  return !printsOf(frame, text, color).empty();
}

// Index of the first shown frame from `from` on that prints text in color; frames.size() if none.
size_t firstShowing(const StoryRun& run, const std::string& text, const std::string& color,
                    size_t from = 0) {
  for (size_t k = from; k < run.frames.size(); ++k) {
    if (shows(run.frames[k], text, color)) return k;
  }
  return run.frames.size();
}

// The image drawn first on a cleared screen in frame: a menu's or a screen's background. A shown
// frame may begin with what a screen drew and never showed before the next one cleared it.
std::string backgroundAfterClear(const std::vector<TraceRecord>& frame) {
  std::string image;
  for (size_t k = 0; k + 1 < frame.size(); ++k) {
    if (frame[k].op() == "clear" && frame[k + 1].op() == "blit") image = frame[k + 1].str("image");
  }
  return image;
}

size_t firstFightFrame(const StoryRun& run) {
  for (size_t k = 0; k < run.frames.size(); ++k) {
    if (isFightFrame(run.frames[k])) return k;
  }
  return run.frames.size();
}

// The highlighted first label of the last main menu shown.
std::string lastContinueLabel(const StoryRun& run) {
  std::string label;
  for (const auto& frame : run.frames) {
    for (const auto& print : testsupport::filterOp(frame, "print")) {
      const std::string& text = print.str("text");
      if (print.str("color") == kRed && text.rfind("-> Continue Story Mode", 0) == 0) label = text;
    }
  }
  return label;
}

std::vector<std::string> musicCalls(const std::vector<TraceRecord>& trace, uint64_t from) {
  std::vector<std::string> calls;
  for (const auto& r : testsupport::filterOp(trace, "audio")) {
    if (r.tick() >= from && r.num("channel") == 1) calls.push_back(r.str("call"));
  }
  return calls;
}

std::string backgroundOf(int level) {
  const int folder[] = {1, 2, 2, 2, 5, 5, 5, 8, 8, 8};
  return "Niveaux/" + std::to_string(folder[level - 1]) + "/Background.jpg";
}

TEST(StoryMode, BothMenuEntriesPlayTheSavedLevelToItsTargetUnderItsLabel) {
  struct Case {
    const char* saved;
    int entry;
    int level;  // played, and shown in the menu afterwards
    int kindCount;
    int kindChoice;
    const char* savedAfter;
  };
  const Case cases[] = {
      {"7", kNewStory, 1, 1, 1, "1"},
      {"10", kContinueStory, 10, 4, 4, "10"},
      // A damaged file and description are brought into range; the file is not rewritten.
      {"14", kContinueStory, 10, 9, 4, "14"},
      {"-3", kContinueStory, 1, 0, 1, "-3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.saved);
    StartupData data;
    data.dir.write("Niveaux/level.txt", c.saved);
    data.dir.write("Niveaux/" + std::to_string(c.level) + "/infos.txt",
                   levelDescription(3, c.kindCount));
    const Start start = startStory(c.entry, kHell);
    uint64_t left = 0;
    const std::string script = start.script + pause(start.firstFrame + 2, {kExit}, left);
    const StoryRun run = play(data, script, left + 40);

    ASSERT_EQ(fights.size(), 1u);
    const FightSettings& s = fights[0].settings;
    const int target = 30 + 5 * c.level;
    EXPECT_EQ(s.zombieSlots, target);
    EXPECT_EQ(s.spawnModulus, 4000);
    EXPECT_EQ(s.kindChoice, c.kindChoice);
    EXPECT_EQ(s.layout, 3);
    EXPECT_EQ(s.pivotX, 62);
    EXPECT_EQ(s.pivotY, 140);
    EXPECT_EQ(s.background, Back[c.level - 1]);
    EXPECT_EQ(s.mask, Cache[c.level - 1]);

    // The difficulty menu on the last level's background, then one blank frame.
    const size_t difficulty = firstShowing(run, "-> Trouble <-", kRed);
    ASSERT_LT(difficulty, run.frames.size());
    EXPECT_EQ(backgroundAfterClear(run.frames[difficulty]), "Niveaux/8/Background.jpg");
    const auto fightShown = fightFrames(run);
    ASSERT_EQ(fightShown.size(), 3u);
    const size_t first = firstFightFrame(run);
    EXPECT_EQ(run.frames[first - 1].back().op(), "clear");

    // Cleared once before the first frame; then each frame covers the last with its background.
    // The third also holds the pause menu's last frame, drawn over and never shown.
    EXPECT_EQ(fightShown[0][0].op(), "clear");
    EXPECT_EQ(fightShown[0][1].str("image"), backgroundOf(c.level));
    EXPECT_EQ(fightShown[1][0].str("image"), backgroundOf(c.level));
    EXPECT_EQ(testsupport::filterOp(fightShown[1], "clear").size(), 0u);
    for (const auto& frame : fightShown) {
      const auto score = printsOf(frame, "Score: 0 / " + std::to_string(target), kWhite);
      ASSERT_EQ(score.size(), 1u);
      EXPECT_EQ(score[0].num("x"), 5);
      EXPECT_EQ(score[0].num("y"), 5);
      // The level label is the frame's last draw, centred at y 5.
      const std::string label = "Level: " + std::to_string(c.level);
      EXPECT_EQ(frame.back().str("text"), label);
      EXPECT_EQ(frame.back().str("color"), kLabelColor);
      EXPECT_EQ(frame.back().num("x"), 240 - textWidth(label, 13) / 2);
      EXPECT_EQ(frame.back().num("y"), 5);
    }

    // The pause menu stands on the level's background; "Exit" goes straight back to the menu.
    const size_t paused = firstShowing(run, "-> Continue <-", kRed);
    ASSERT_LT(paused, run.frames.size());
    EXPECT_EQ(backgroundAfterClear(run.frames[paused]), backgroundOf(c.level));
    EXPECT_TRUE(qteTicks.empty());
    EXPECT_EQ(lastContinueLabel(run),
              "-> Continue Story Mode (lvl" + std::to_string(c.level) + ") <-");
    EXPECT_EQ(data.dir.read("Niveaux/level.txt"), c.savedAfter);
    EXPECT_EQ(data.dir.read("log.txt"), "");
  }
}

TEST(StoryMode, APassedLevelAndItsEventSaveTheNextLevelAndPlayItAtOnce) {
  for (const auto& [level, next] : {std::pair{3, 4}, std::pair{10, 10}}) {
    SCOPED_TRACE(level);
    StartupData data;
    data.dir.write("Niveaux/level.txt", std::to_string(level));
    for (const int n : {level, next}) {
      data.dir.write("Niveaux/" + std::to_string(n) + "/infos.txt", levelDescription(2, 2));
    }
    // The music is switched off in frame 3; frame 5 passes the level.
    plans = {{.passAt = 5}};
    qteSeed = seedWithPrompts(4);
    const Start start = startStory(kContinueStory, kHell);
    uint64_t resumed = 0;
    std::string script = start.script + pause(start.firstFrame + 2, {kMusic, kContinue}, resumed);
    // The passing frame is shown; the fade follows, then the event.
    const uint64_t passed = resumed + 2;
    const uint64_t eventEntered = passed + 1 + kTransitionTicks;
    const std::vector<int> prompts = answeredPrompts(*qteSeed);
    // The last answer ends the event in the tick of its press; the next level's first frame
    // reads the pad in that same tick.
    const uint64_t nextFirst = eventEntered + 4 + 3 * (prompts.size() - 1);
    uint64_t left = 0;
    script += answerPrompts(eventEntered, prompts) + pause(nextFirst + 3, {kMusic, kExit}, left);
    const StoryRun run = play(data, script, left + 40);

    ASSERT_EQ(qteTicks.size(), 1u);
    EXPECT_EQ(qteTicks[0], eventEntered);
    EXPECT_EQ(data.dir.read("Niveaux/level.txt"), std::to_string(next));
    ASSERT_EQ(fights.size(), 2u);
    EXPECT_EQ(fights[1].settings.zombieSlots, 30 + 5 * next);
    EXPECT_EQ(fights[1].settings.background, Back[next - 1]);

    const auto fightShown = fightFrames(run);
    ASSERT_EQ(fightShown.size(), 5u + 4u);
    const std::string target = std::to_string(30 + 5 * level);
    const size_t passing = firstShowing(run, "Score: " + target + " / " + target, kWhite);
    ASSERT_LT(passing, run.frames.size());
    const std::string nextLabel = "Level: " + std::to_string(next);
    const size_t nextLevel = firstShowing(run, nextLabel, kLabelColor, passing + 1);
    ASSERT_LT(nextLevel, run.frames.size());
    EXPECT_TRUE(
        shows(run.frames[nextLevel], "Score: 0 / " + std::to_string(30 + 5 * next), kWhite));
    EXPECT_EQ(backgroundAfterClear(run.frames[nextLevel]), backgroundOf(next));
    // Straight on, without the difficulty menu.
    EXPECT_EQ(firstShowing(run, "-> Trouble <-", kRed, passing), run.frames.size());
    // The new level's switch starts on although the music was switched off before: its first
    // use stops the music again.
    EXPECT_EQ(musicCalls(run.trace, start.firstFrame), (std::vector<std::string>{"stop", "stop"}));
    EXPECT_EQ(data.dir.read("log.txt"), "");
  }
}

TEST(StoryMode, EveryOtherWayBackToTheMenuLeavesTheSavedLevel) {
  struct Case {
    const char* what;
    FightPlan plan;
    bool startInLastFrame;
    bool eventShown;
    bool defeatShown;
  };
  const Case cases[] = {
      {"a failed event", {.passAt = 3}, false, true, false},
      {"a lost level", {.loseAt = 3}, false, false, true},
      {"lost and passed in one frame", {.passAt = 3, .loseAt = 3}, false, false, true},
      {"START in the passing frame, then Exit", {.passAt = 3}, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartupData data;
    data.dir.write("Niveaux/level.txt", "5");
    data.dir.write("Niveaux/5/infos.txt", levelDescription(3, 3));
    plans = {c.plan};
    const Start start = startStory(kContinueStory, kHell);
    const uint64_t lastFrame = start.firstFrame + 2;
    std::string script = start.script;
    uint64_t back = 0;  // when Story returns to the main menu
    if (c.startInLastFrame) {
      script += pause(lastFrame, {kExit}, back);
      back += 1;
    } else if (c.defeatShown) {
      // The defeat screen reads the pad from two ticks after the last frame; CIRCLE leaves it.
      script += pressAt(lastFrame + 20, "CIRCLE");
      back = lastFrame + 21 + kTransitionTicks;
    } else {
      // No input: the event's first prompt runs out after a second.
      back = lastFrame + 1 + kTransitionTicks + 70;
    }
    const StoryRun run = play(data, script, back + 40);

    EXPECT_EQ(qteTicks.size(), c.eventShown ? 1u : 0u);
    const size_t defeat = firstShowing(run, "Your score: 0", kWhite);
    EXPECT_EQ(defeat < run.frames.size(), c.defeatShown);
    if (c.defeatShown) {
      ASSERT_LT(defeat, run.frames.size());
      EXPECT_EQ(backgroundAfterClear(run.frames[defeat]), backgroundOf(5));
    }
    EXPECT_EQ(fightFrames(run).size(), 3u);
    EXPECT_EQ(lastContinueLabel(run), "-> Continue Story Mode (lvl5) <-");
    EXPECT_EQ(data.dir.read("Niveaux/level.txt"), "5");
    EXPECT_EQ(data.dir.read("log.txt"), "");
  }
}

TEST(StoryMode, OnlyThePauseMenusMusicEntrySwitchesTheMusic) {
  struct Case {
    const char* what;
    std::vector<int> choices;  // the pause menu's, in order
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"twice in one pause", {kMusic, kMusic, kContinue}, {"stop", "play"}},
      {"then Continue", {kMusic, kContinue}, {"stop"}},
      {"Continue alone", {kContinue}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartupData data;
    data.dir.write("Niveaux/level.txt", "2");
    data.dir.write("Niveaux/2/infos.txt", levelDescription(2, 2));
    const Start start = startStory(kContinueStory, kHell);
    uint64_t resumed = 0;
    std::string script = start.script + pause(start.firstFrame + 2, c.choices, resumed);
    uint64_t left = 0;
    script += pause(resumed + 5, {kExit}, left);
    const StoryRun run = play(data, script, left + 40);

    EXPECT_EQ(musicCalls(run.trace, start.firstFrame), c.calls);
    // The menu shows again after each switch; the fight goes on after "Continue".
    size_t menus = 0;
    for (size_t k = 0; k + 1 < run.frames.size(); ++k) {
      menus += !shows(run.frames[k], "-> Continue <-", kRed) &&
               shows(run.frames[k + 1], "-> Continue <-", kRed);
    }
    EXPECT_EQ(menus, c.choices.size() + 1);
    EXPECT_EQ(fightFrames(run).size(), 8u);
  }
}

TEST(StoryMode, EveryGameScalesTheStartUpReloadTimesAndStartsWithFullMagazines) {
  StartupData data;
  data.dir.write("Niveaux/level.txt", "1");
  data.dir.write("Niveaux/1/infos.txt", levelDescription(1, 1));
  // Two games with "Trouble"; the CROSS that chose it fires the Pistol in the first frame.
  const Start first = startStory(kContinueStory, kTrouble);
  uint64_t left = 0;
  std::string script = first.script + pause(first.firstFrame + 2, {kExit}, left);
  const Start second = startStory(kContinueStory, kTrouble, left + 1);
  script += second.script + pause(second.firstFrame + 2, {kExit}, left);
  const StoryRun run = play(data, script, left + 40);

  ASSERT_EQ(fights.size(), 2u);
  for (const auto& fight : fights) {
    EXPECT_EQ(fight.reloadFrames, (std::array<int, kWeaponCount>{84, 71, 84, 130}));
    EXPECT_EQ(fight.roundsFired, (std::array<int, kWeaponCount>{}));
  }
  // Story's shot sound: asked for its status, then played from its start as it was stopped.
  std::vector<std::string> shotCalls;
  for (const auto& r : testsupport::filterOp(run.trace, "audio")) {
    if (r.num("channel") == 17 && r.str("call") != "load" && r.str("call") != "unload") {
      shotCalls.push_back(r.str("call") + " " + r.str("result"));
    }
  }
  const std::vector<std::string> expected = {"status -1", "play 0", "status -1", "play 0"};
  EXPECT_EQ(shotCalls, expected);
}

TEST(StoryMode, ALevelWhosePathsSpawnNothingEndsOnlyByExit) {
  StartupData data;
  data.dir.write("Niveaux/level.txt", "1");
  data.dir.write("Niveaux/1/infos.txt", levelDescription(0, 1));
  const Start start = startStory(kContinueStory, kHell);
  constexpr int kFrames = 1500;
  uint64_t left = 0;
  const std::string script = start.script + pause(start.firstFrame + kFrames - 1, {kExit}, left);
  const StoryRun run = play(data, script, left + 40);

  EXPECT_EQ(fightFrames(run).size(), static_cast<size_t>(kFrames));
  for (const auto& blit : testsupport::filterOp(run.trace, "blit")) {
    EXPECT_NE(blit.str("image").rfind("Ennemis/", 0), 0u);
  }
  EXPECT_EQ(lastContinueLabel(run), "-> Continue Story Mode (lvl1) <-");
}

// Story mode on its own, as the menu calls it, for its result.
int storyEntry(int, char**) {
  geInit();
  IntraFont* font = loadSystemFont();
  std::array<Weapon, kWeaponCount> weapons{};
  for (int w = 0; w < kWeaponCount; ++w) weapons[w] = buildWeapon(w);
  Image* backgrounds[kLevelCount] = {};
  Image* masks[kLevelCount] = {};
  return jouerHistoire(font, nullptr, weapons.data(), nullptr, backgrounds, masks);
}

TEST(StoryMode, AMissingLevelDescriptionIsLoggedAndEndsStoryModeWithMinusOne) {
  StartupData data;
  fights.clear();
  data.dir.write("Niveaux/level.txt", "4");
  data.dir.write("Niveaux/5/infos.txt", levelDescription(1, 1));
  uint64_t chosen = 0;
  const auto run = runEntry(data.dir, choose(0, kHell, chosen), storyEntry, chosen + 40);
  EXPECT_EQ(run.status, 255);
  EXPECT_TRUE(fights.empty());
  EXPECT_EQ(data.dir.read("log.txt"), "Error reading level informations\n");
  // The difficulty menu and one blank frame were shown.
  const auto frames = shownFrames(run.trace);
  ASSERT_GE(frames.size(), 2u);
  EXPECT_TRUE(shows(frames.end()[-2], "-> Hell <-", kRed));
  EXPECT_EQ(frames.back().back().op(), "clear");
}

}  // namespace
