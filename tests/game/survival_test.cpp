// Survival mode end to end, headless: the difficulty, the level description, a whole game to the
// defeat screen, and the high-score table read, entered, sorted and written back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "fight_support.h"
#include "game_support.h"
#include "jeu.h"
#include "main.h"
#include "rotfall.h"
#include "scores.h"

namespace {

using namespace gametest;

constexpr unsigned kSeed = 11;
// Far more ticks than an idle game takes; a run left waiting on the name entry ends there.
constexpr uint64_t kLongestGame = 4000;

int games = 1;
std::vector<int> results;
std::array<int, kWeaponCount> reloads{};

// Plays games Survival games in a row on level 1's pictures and description.
int survivalEntry(int, char**) {
  geInit();
  std::srand(kSeed);
  FightAssets assets = loadFightAssets();
  results.clear();
  for (int game = 0; game < games; ++game) {
    results.push_back(jouerSurvival(assets.font, assets.weapons.data(), assets.kinds.data(),
                                    assets.background, assets.mask, 1));
  }
  for (int k = 0; k < kWeaponCount; ++k) reloads[k] = assets.weapons[k].reloadFrames;
  return 0;
}

// The difficulty menu reads its first frame's pad at tick 13 and then every two ticks.
std::string difficulty(int choice, uint64_t start = 0) {
  std::string script;
  for (int down = 1; down < choice; ++down) script += pressAt(start + 12 + 4 * down, "DOWN");
  return script + pressAt(start + 12 + 4 * choice, "CROSS");
}

// The player never shoots, so the game ends with no kill when the tenth zombie escapes. CIRCLE,
// held from then on, means nothing to the fight and closes the defeat screen at once.
std::string idleGame(int choice, uint64_t start = 0) {
  return difficulty(choice, start) + std::to_string(start + 12 + 4 * choice + 3) + " CIRCLE\n";
}

std::string scoreFile(const std::vector<std::pair<int, std::string>>& entries,
                      const std::string& lineEnd = "\n") {
  std::string text;
  for (const auto& [score, name] : entries) {
    text += std::to_string(score) + lineEnd + name + lineEnd;
  }
  return text;
}

std::vector<std::pair<int, std::string>> numbered(int from) {
  std::vector<std::pair<int, std::string>> entries;
  for (int k = 0; k < kHighScoreCount; ++k) {
    std::string name = "P";
    name += std::to_string(k);
    entries.push_back({from + k, name});
  }
  return entries;
}

int countLines(const std::string& text, const std::string& line) {
  std::istringstream lines(text);
  int count = 0;
  for (std::string l; std::getline(lines, l);) count += l == line;
  return count;
}

bool printed(const std::vector<TraceRecord>& trace, const std::string& text) {
  for (const auto& r : testsupport::filterOp(trace, "print")) {
    if (r.str("text") == text) return true;
  }
  return false;
}

// The first tick the name prompt is shown, or 0.
uint64_t promptTick(const std::vector<TraceRecord>& trace) {
  for (const auto& r : testsupport::filterOp(trace, "print")) {
    if (r.str("text") == "New Highscore! Enter your name:") return r.tick();
  }
  return 0;
}

TEST(Survival, AScoreThatTiesTheLowestDoesNotEnterButTheTableIsSortedAndWrittenBack) {
  StartupData data;
  data.dir.write("Niveaux/1/infos.txt", "1\n0\n62\n140\n");
  // Stored in descending order with CR LF line ends: the rewrite shows in both.
  std::vector<std::pair<int, std::string>> table = numbered(0);
  data.dir.write("Survival/Scores.txt", scoreFile({table.rbegin(), table.rend()}, "\r\n"));
  games = 1;
  const auto run = runEntry(data.dir, idleGame(3), survivalEntry, kLongestGame);
  EXPECT_EQ(results, std::vector<int>{1});
  EXPECT_FALSE(printed(run.trace, "New Highscore! Enter your name:"));
  // Lowest first: 9 "P9" stood first, so 0 did not beat it; sorted, 0 is lowest and not beaten.
  EXPECT_EQ(data.dir.read("Survival/Scores.txt"), scoreFile(numbered(0)));
  EXPECT_EQ(reloads, (std::array<int, kWeaponCount>{227, 192, 227, 350}));
  EXPECT_EQ(countLines(data.dir.read("log.txt"), "score loaded"), 1);
}

TEST(Survival, AScoreAboveTheLowestTakesItsPlaceUnderTheTypedNameAndIsSortedIn) {
  StartupData data;
  data.dir.write("Niveaux/1/infos.txt", "1\n0\n62\n140\n");
  auto table = numbered(-2);  // -2 .. 7
  table[2].first = 1;         // so that 0 has a place of its own: -2, -1, 1, 1, 2 ...
  data.dir.write("Survival/Scores.txt", scoreFile(table));
  games = 1;
  // The game runs the same way each time. Played once on a table it can't enter, it shows when
  // the name would be asked: just before its last transition.
  data.dir.write("Survival/Scores.txt", scoreFile(numbered(0)));
  const uint64_t end =
      runEntry(data.dir, idleGame(1), survivalEntry, kLongestGame).trace.back().tick();
  data.dir.write("Survival/Scores.txt", scoreFile(table));
  const std::string typeA = std::to_string(end + 10) + " CIRCLE CROSS\n" +
                            std::to_string(end + 12) + " CIRCLE\n" + std::to_string(end + 20) +
                            " CIRCLE START\n";
  const auto run = runEntry(data.dir, idleGame(1) + typeA, survivalEntry, end + 200);
  EXPECT_GT(promptTick(run.trace), end - 20);
  EXPECT_EQ(results, std::vector<int>{1});
  auto expected = table;
  expected[0] = expected[1];
  expected[1] = {0, "A"};
  EXPECT_EQ(data.dir.read("Survival/Scores.txt"), scoreFile(expected));
  EXPECT_EQ(reloads, (std::array<int, kWeaponCount>{84, 71, 84, 130}));
}

TEST(Survival, WithoutAScoreFileTheTableStartsEmptyAndEveryGameWritesIt) {
  StartupData data;
  data.dir.write("Niveaux/1/infos.txt", "1\n0\n62\n140\n");
  games = 2;
  // CROSS now and then chooses "Trouble" whenever a difficulty menu is up; in the fight its shots
  // fly over the zombies' heads.
  std::string script;
  for (int tick = 16; tick < 4000; tick += 40) {
    script += std::to_string(tick) + " CIRCLE CROSS\n" + std::to_string(tick + 2) + " CIRCLE\n";
  }
  runEntry(data.dir, script, survivalEntry, kLongestGame);
  ASSERT_EQ(results, (std::vector<int>{1, 1}));
  // Nothing typed: ten entries of 0 and no name, read back by the second game.
  EXPECT_EQ(data.dir.read("Survival/Scores.txt"),
            scoreFile(std::vector<std::pair<int, std::string>>(kHighScoreCount, {0, ""})));
  const std::string log = data.dir.read("log.txt");
  EXPECT_EQ(countLines(log, "Error reading Survival High Scores"), 1);
  EXPECT_EQ(countLines(log, "score loaded"), 2);
  // Two "Trouble" games in a row scale the same start-up figures.
  EXPECT_EQ(reloads, (std::array<int, kWeaponCount>{84, 71, 84, 130}));
}

TEST(Survival, AMissingOrUnusableDescriptionLogsAndReturnsAfterTheMenuAndABlankFrame) {
  struct Case {
    const char* what;
    const char* description;  // nullptr: no file
  };
  for (const Case c : {Case{"missing", nullptr}, Case{"layout 0", "0\n1\n62\n140\n"},
                       Case{"layout 4", "4\n1\n62\n140\n"}}) {
    StartupData data;
    if (c.description != nullptr) data.dir.write("Niveaux/1/infos.txt", c.description);
    games = 1;
    const auto run = runEntry(data.dir, difficulty(2), survivalEntry, kLongestGame);
    EXPECT_EQ(results, std::vector<int>{-1}) << c.what;
    EXPECT_EQ(data.dir.read("log.txt"), "Error reading level informations\n") << c.what;
    EXPECT_EQ(reloads, (std::array<int, kWeaponCount>{130, 110, 130, 200})) << c.what;
    // The menu's frames, then one blank frame, and nothing more.
    const auto frames = shownFrames(run.trace);
    ASSERT_GE(frames.size(), 2u) << c.what;
    EXPECT_TRUE(printed(frames.end()[-2], "-> Hell <-")) << c.what;
    // The choosing frame was drawn but never shown; the blank frame's clear follows it.
    EXPECT_EQ(frames.back().back().op(), "clear") << c.what;
    EXPECT_TRUE(unshownTail(run.trace).empty()) << c.what;
    EXPECT_FALSE(data.dir.read("Survival/Scores.txt").size()) << c.what;
  }
}

TEST(MainMenu, PlaySurvivalModeTakesARandomSlotWithItsLevelNumber) {
  constexpr int64_t seed = 5;
  std::srand(seed);
  const int slot = static_cast<int>(std::fmod(std::rand(), 10.0));
  const char* const groupPictures[] = {"Niveaux/1/Background.jpg", "Niveaux/2/Background.jpg",
                                       "Niveaux/5/Background.jpg", "Niveaux/8/Background.jpg"};
  const char* expectedBackground = groupPictures[slot == 0 ? 0 : slot <= 3 ? 1 : slot <= 6 ? 2 : 3];

  StartupData data;
  // Every level but the chosen one has a description: only its number leads back to the menu.
  for (int level = 1; level <= 10; ++level) {
    if (level != slot + 1) {
      data.dir.write("Niveaux/" + std::to_string(level) + "/infos.txt", "1\n1\n62\n140\n");
    }
  }
  host::HeadlessRun run;
  run.dataDir = data.dir.path().string();
  run.seed = seed;
  // Splash skipped, Play Survival Mode at tick 31, "Hell" in the difficulty menu, Exit Game.
  run.inputScript = "0 CROSS\n10\n" + pressAt(15, "DOWN") + pressAt(19, "DOWN") +
                    pressAt(23, "CROSS") + pressAt(73, "DOWN") + pressAt(77, "CROSS") +
                    pressAt(100, "DOWN") + pressAt(104, "DOWN") + pressAt(108, "DOWN") +
                    pressAt(112, "DOWN") + pressAt(116, "DOWN") + pressAt(120, "CROSS");
  run.ticks = 400;
  const auto result = host::runHeadless(run, rotfall_main);
  const auto trace = testsupport::parseTrace(result.trace);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(data.dir.read("log.txt"),
            "Error opening Niveaux/level.txt\nError reading level informations\n"
            "Error opening Niveaux/level.txt\n");
  bool menuOnLevelPicture = false;
  for (const auto& frame : shownFrames(trace)) {
    if (!printed(frame, "Unbelievable")) continue;
    for (const auto& r : testsupport::filterOp(frame, "blit")) {
      menuOnLevelPicture = menuOnLevelPicture || r.str("image") == expectedBackground;
    }
  }
  EXPECT_TRUE(menuOnLevelPicture) << "slot " << slot;
  EXPECT_TRUE(printed(trace, "-> Exit Game <-"));
}

}  // namespace
