// The whole entry, run headless: start-up order, loading bar, main menu and shutdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game_support.h"
#include "main.h"
#include "rotfall.h"

namespace {

using namespace gametest;

std::vector<std::string> audioCalls(const std::vector<TraceRecord>& trace) {
  std::vector<std::string> calls;
  for (const auto& r : testsupport::filterOp(trace, "audio")) {
    calls.push_back(r.str("call") + " " + r.str("channel") + " " + r.str("result"));
  }
  return calls;
}

int linesNaming(const std::string& text, const std::string& file) {
  std::istringstream lines(text);
  int count = 0;
  for (std::string line; std::getline(lines, line);) count += line.find(file) != line.npos;
  return count;
}

// CROSS held at the start skips the splash after its first frame (read at tick 1); it is let
// go before the main menu, which reads its first frame's pad at tick 14 and then every two ticks.
const std::string kSkipSplash = "0 CROSS\n10\n";
std::string downs(uint64_t from, int count) {
  std::string script;
  for (int i = 0; i < count; ++i) script += pressAt(from + 4 * i, "DOWN");
  return script;
}

TEST(StartUp, WithoutTheMusicTheEntryEndsAtOnceNamingTheFile) {
  StartupData data({"Sounds/music.mp3"});
  clearImageEvents();
  testing::internal::CaptureStderr();
  const auto run = runEntry(data.dir, "", rotfall_main);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(linesNaming(err, "Sounds/music.mp3"), 1) << err;
  EXPECT_TRUE(imageEvents().empty());
  for (const auto& record : run.trace) EXPECT_EQ(record.op(), "audio");
}

TEST(StartUp, WithoutTheShotSoundTheEntryEndsAfterTheNineLoadingSteps) {
  StartupData data({"Sounds/tir.wav"});
  testing::internal::CaptureStderr();
  const auto run = runEntry(data.dir, kSkipSplash, rotfall_main);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(linesNaming(err, "Sounds/tir.wav"), 1) << err;

  // The splash frame, the bare loading screen, then one more block at each of nine steps.
  const auto frames = shownFrames(run.trace);
  ASSERT_EQ(frames.size(), 11u);
  for (int step = 0; step <= 9; ++step) {
    const auto blits = testsupport::filterOp(frames[1 + step], "blit");
    ASSERT_EQ(blits.size(), 1u + step);
    EXPECT_EQ(blits[0].str("image"), "Images/chargement.png");
    EXPECT_EQ(blits[0].num("w"), 480);
    for (int i = 0; i < step; ++i) {
      const auto& block = blits[1 + i];
      EXPECT_EQ(block.str("image"), "Images/chargement.png");
      EXPECT_EQ(block.num("x"), 200 + 10 * i);
      EXPECT_EQ(block.num("y"), 145);
      EXPECT_EQ(block.num("sx"), 296);
      EXPECT_EQ(block.num("sy"), 185);
      EXPECT_EQ(block.num("w"), 6);
      EXPECT_EQ(block.num("h"), 7);
    }
  }
  // The shot sound is asked for after the ninth step has been shown, and nothing follows.
  ASSERT_GE(run.trace.size(), 2u);
  EXPECT_EQ(run.trace.end()[-2].op(), "swap");
  EXPECT_EQ(run.trace.back().str("path"), "Sounds/tir.wav");
  EXPECT_TRUE(testsupport::filterOp(run.trace, "print").empty());
}

TEST(StartUp, ExitGameReleasesEachOfTheEightLevelPicturesOnceInSlotOrder) {
  StartupData data;
  clearImageEvents();
  const auto run =
      runEntry(data.dir, kSkipSplash + downs(15, 5) + pressAt(35, "CROSS"), rotfall_main, 600);
  ASSERT_EQ(run.status, 0);
  EXPECT_LT(run.trace.back().tick(), 600u);  // Exit Game ended it, not the tick limit
  const auto tail = unshownTail(run.trace);
  EXPECT_EQ(printsOf(tail, "-> Exit Game <-", "ff0a14ff").size(), 1u);

  EXPECT_EQ(paths(imageEvents(), ImageEvent::kLoad), kStartupImages);
  const std::vector<std::string> freed = {
      "Splash/kestrin.png",       "Splash/valmoor.png",       "Splash/tarsque.png",
      "Niveaux/1/Background.jpg", "Niveaux/1/cache.png",      "Niveaux/2/Background.jpg",
      "Niveaux/2/cache.png",      "Niveaux/5/Background.jpg", "Niveaux/5/cache.png",
      "Niveaux/8/Background.jpg", "Niveaux/8/Cache.png",      "Images/death.png",
      "Images/chargement.png",    "Images/touches.png",       "Images/main.png"};
  EXPECT_EQ(paths(imageEvents(), ImageEvent::kFree), freed);

  // Twenty slots, eight handles: one per level group, shared by its three slots.
  const int group[kLevelCount] = {0, 1, 1, 1, 2, 2, 2, 3, 3, 3};
  std::set<Image*> distinct;
  for (int slot = 0; slot < kLevelCount; ++slot) {
    EXPECT_EQ(Back[slot], Back[std::find(group, group + kLevelCount, group[slot]) - group]);
    EXPECT_EQ(Cache[slot], Cache[std::find(group, group + kLevelCount, group[slot]) - group]);
    distinct.insert(Back[slot]);
    distinct.insert(Cache[slot]);
  }
  EXPECT_EQ(distinct.size(), 8u);

  const std::vector<std::string> audio = {"init 0 0",  "load 1 0",   "play 1 0",   "autoloop 1 0",
                                          "load 17 0", "unload 1 0", "unload 17 0"};
  EXPECT_EQ(audioCalls(run.trace), audio);
  EXPECT_EQ(data.dir.read("log.txt"), "Error opening Niveaux/level.txt\n");
}

TEST(MainMenu, NewStoryWrites1AndCreditsReturnToTheMenu) {
  StartupData data;
  data.dir.write("Niveaux/level.txt", "7");
  // New Story is chosen at tick 20; after the fade "Trouble" is chosen at tick 50, and story mode,
  // finding no description for level 1, returns to the menu; Credits is chosen at tick 81; CIRCLE
  // leaves them at tick 95; the menu comes back once more and Exit Game is chosen at tick 135.
  const std::string script = kSkipSplash + downs(15, 1) + pressAt(19, "CROSS") +
                             pressAt(49, "CROSS") + downs(64, 4) + pressAt(80, "CROSS") +
                             pressAt(95, "CIRCLE") + downs(115, 5) + pressAt(135, "CROSS");
  const auto run = runEntry(data.dir, script, rotfall_main, 400);
  ASSERT_EQ(run.status, 0);
  EXPECT_LT(run.trace.back().tick(), 400u);
  EXPECT_EQ(data.dir.read("Niveaux/level.txt"), "1");

  std::vector<std::string> firstLabels;
  bool creditsShown = false;
  for (const auto& frame : shownFrames(run.trace)) {
    for (const auto& print : testsupport::filterOp(frame, "print")) {
      const std::string& text = print.str("text");
      if (text.rfind("-> Continue", 0) == 0 && print.str("color") == "ff0a14ff" &&
          (firstLabels.empty() || firstLabels.back() != text)) {
        firstLabels.push_back(text);
      }
      creditsShown = creditsShown || text == "Game By:";
    }
  }
  const std::vector<std::string> expected = {"-> Continue Story Mode (lvl7) <-",
                                             "-> Continue Story Mode (lvl1) <-"};
  EXPECT_EQ(firstLabels, expected);
  EXPECT_TRUE(creditsShown);
  EXPECT_EQ(data.dir.read("log.txt"), "Error reading level informations\n");
}

// The board shows the file's table best first, or, with no file, ten entries of score 0 and no
// name; CIRCLE leads back to the menu.
TEST(MainMenu, ScoreBoardShowsTheTableReadJustBeforeAndReturnsToTheMenu) {
  struct Case {
    const char* file;  // nullptr: no scores file
    std::vector<std::string> rows;
    const char* log;
  };
  std::string file;
  for (int score = 1; score <= 10; ++score)
    file += std::to_string(score) + "\np" + std::to_string(score) + "\n";
  const Case cases[] = {
      {nullptr, std::vector<std::string>(10, "0 "), "Error reading Survival High Scores\n"},
      {file.c_str(),
       {"10 p10", "9 p9", "8 p8", "7 p7", "6 p6", "5 p5", "4 p4", "3 p3", "2 p2", "1 p1"},
       nullptr},
  };
  for (const auto& c : cases) {
    StartupData data;
    data.dir.write("Niveaux/level.txt", "1");
    if (c.file != nullptr) data.dir.write("Survival/Scores.txt", c.file);
    const std::string script =
        kSkipSplash + downs(15, 3) + pressAt(27, "CROSS") + pressAt(80, "CIRCLE");
    const auto run = runEntry(data.dir, script, rotfall_main, 150);
    ASSERT_EQ(run.status, 0);

    int boardFrames = 0;
    bool menuAfterBoard = false;
    for (const auto& frame : shownFrames(run.trace)) {
      const auto prints = testsupport::filterOp(frame, "print");
      if (!prints.empty() && prints.back().str("text") == "O: Back") {
        ++boardFrames;
        std::vector<std::string> rows;
        for (int row = 0; row < 10; ++row) {
          std::string text;
          for (const auto& print : prints) {
            if (print.num("y") == 25 + 20 * row && print.str("color") == "ffffffff") {
              text += (text.empty() ? "" : " ") + print.str("text");
            }
          }
          rows.push_back(text);
        }
        if (boardFrames == 1) {
          EXPECT_EQ(rows, c.rows);
        }
      }
      menuAfterBoard = menuAfterBoard ||
                       (boardFrames > 0 &&
                        !printsOf(frame, "-> Continue Story Mode (lvl1) <-", "ff0a14ff").empty());
    }
    EXPECT_GT(boardFrames, 10);
    EXPECT_TRUE(menuAfterBoard);
    if (c.log != nullptr) {
      EXPECT_EQ(data.dir.read("log.txt"), c.log);
    }
  }
}

}  // namespace
