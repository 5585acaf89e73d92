// The real program, as a player's scripted run goes.
#include <gtest/gtest.h>

#include <string>

#include "game_support.h"

namespace {

using namespace gametest;

TEST(EndToEnd, AScriptReachesTheMenuMovesToExitGameAndEndsWithStatus0) {
  StartupData data;
  TempDataDir work;
  // CROSS from tick 0 to 10 gets past the first screen; five DOWN presses four ticks apart then
  // move the cursor, and CROSS at 35 picks the item reached.
  work.write("exit.txt", "0 CROSS\n10\n" + pressAt(15, "DOWN") + pressAt(19, "DOWN") +
                             pressAt(23, "DOWN") + pressAt(27, "DOWN") + pressAt(31, "DOWN") +
                             pressAt(35, "CROSS"));
  const int status = runProgram(work, "--headless --data-dir '" + data.dir.path().string() +
                                          "' --input exit.txt --trace trace.jsonl --ticks 600");
  EXPECT_EQ(status, 0) << work.read("err.txt");
  const auto trace =
      testsupport::parseTrace(testsupport::readLines((work / "trace.jsonl").string()));
  ASSERT_FALSE(trace.empty());
  // Ending before the 600-tick cap shows the program quit on its own.
  EXPECT_LT(trace.back().tick(), 600u);
  // The drawing after the last swap is never shown, and it must mark Exit Game as the selected
  // entry.
  EXPECT_EQ(printsOf(unshownTail(trace), "-> Exit Game <-", "ff0a14ff").size(), 1u);
}

TEST(EndToEnd, WithoutTheMusicTheProgramSaysWhyAndEndsWith255) {
  StartupData data({"Sounds/music.mp3"});
  TempDataDir work;
  const int status = runProgram(work, "--headless --data-dir '" + data.dir.path().string() + "'");
  EXPECT_EQ(status, 255);
  EXPECT_NE(work.read("err.txt").find("Sounds/music.mp3"), std::string::npos);
}

}  // namespace
