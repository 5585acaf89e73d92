// The level progress file and the level description files.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "game_support.h"
#include "levels.h"

namespace {

namespace fs = std::filesystem;
using gametest::TempDataDir;

// The game's paths are relative to its folder: each test runs inside a fresh one.
class LevelFiles : public ::testing::Test {
 protected:
  TempDataDir dir;
  gametest::WorkingIn inside{dir.path()};
};

TEST_F(LevelFiles, ReadNewLevelReadsTheWholeNumberBroughtIntoTheTenLevels) {
  const std::pair<const char*, int> cases[] = {
      {"10", 10},
      {"7", 7},
      {"07", 7},
      {"3\r\n", 3},
      {" 4\n9", 4},
      // Hand-edited or damaged: the first or the last level, and the file stays as it was.
      {"-2", 1},
      {"0", 1},
      {"11", 10},
      {"99999999999", 10},
      // The file opened, so no number is no error to log: it reads as 0, then 1.
      {"", 1},
      {"\n", 1},
      {"abc", 1}};
  for (const auto& [text, level] : cases) {
    dir.write("Niveaux/level.txt", text);
    EXPECT_EQ(readNewLevel(), level) << '"' << text << '"';
    EXPECT_EQ(dir.read("Niveaux/level.txt"), text);
  }
  EXPECT_FALSE(fs::exists(dir / "log.txt"));
}

TEST_F(LevelFiles, ReadNewLevelWithoutTheFileLogsEachTimeAndGives1) {
  EXPECT_EQ(readNewLevel(), 1);
  EXPECT_EQ(readNewLevel(), 1);
  EXPECT_EQ(dir.read("log.txt"),
            "Error opening Niveaux/level.txt\n"
            "Error opening Niveaux/level.txt\n");
}

TEST_F(LevelFiles, WriteLevelStoresTheNumberAloneAndLeavesNoTemporaryFile) {
  dir.write("Niveaux/level.txt", "10");
  writeLevel(4);
  EXPECT_EQ(dir.read("Niveaux/level.txt"), "4");
  EXPECT_EQ(readNewLevel(), 4);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir / "Niveaux")) ++files;
  EXPECT_EQ(files, 1);
  EXPECT_FALSE(fs::exists(dir / "log.txt"));
}

TEST_F(LevelFiles, WriteLevelWithoutItsFolderLogsAndCreatesNothing) {
  writeLevel(3);
  EXPECT_FALSE(fs::exists(dir / "Niveaux"));
  EXPECT_EQ(dir.read("log.txt"), "Error writing new level\n");
  EXPECT_FALSE(storeLevel(3));
}

// A process killed at any moment of a rewrite leaves the old number or a new one, never an
// empty or half-written file.
TEST_F(LevelFiles, AWriteCutShortLeavesAWholeNumber) {
  dir.write("Niveaux/level.txt", "1");
  for (int attempt = 0; attempt < 25; ++attempt) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      for (int level = 1000000;; ++level) writeLevel(level);
    }
    usleep(2000 + 400 * attempt);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    const std::string text = dir.read("Niveaux/level.txt");
    ASSERT_TRUE(text == "1" ||
                (text.size() == 7 && text.find_first_not_of("0123456789") == std::string::npos))
        << "attempt " << attempt << ": \"" << text << '"';
  }
}

TEST_F(LevelFiles, LevelDescriptionLinesAreReadTenBytesAtATime) {
  struct Case {
    const char* text;
    LevelInfo info;
  };
  const Case cases[] = {
      {"1\n2\n240\n200\n", {1, 2, 240, 200}},
      {"3\r\n4\r\n479\r\n136\r\n", {3, 4, 479, 136}},
      {"2\n0\n-5\n 7x\n", {2, 0, -5, 7}},
      // Nine characters fill a read: the line feed left behind is a read of its own.
      {"12345678\r\n2\n100\n200\n", {12345678, 0, 2, 100}},
      {"1234567890\n1\n2\n", {123456789, 0, 1, 2}},
      // Lines missing at the end read as 0.
      {"2\n3\n", {2, 3, 0, 0}},
  };
  for (const auto& c : cases) {
    dir.write("Niveaux/6/infos.txt", c.text);
    const auto info = readLevelInfo(6);
    ASSERT_TRUE(info.has_value()) << c.text;
    EXPECT_EQ(info->layout, c.info.layout) << c.text;
    EXPECT_EQ(info->kindCount, c.info.kindCount) << c.text;
    EXPECT_EQ(info->pivotX, c.info.pivotX) << c.text;
    EXPECT_EQ(info->pivotY, c.info.pivotY) << c.text;
  }
  EXPECT_FALSE(fs::exists(dir / "log.txt"));
}

TEST_F(LevelFiles, AMissingLevelDescriptionLogsAndGivesNothing) {
  dir.write("Niveaux/1/infos.txt", "1\n1\n100\n200\n");
  EXPECT_FALSE(readLevelInfo(11).has_value());
  EXPECT_EQ(dir.read("log.txt"), "Error reading level informations\n");
}

TEST(ConvertLine, FollowsTheStandardConversion) {
  const std::pair<const char*, int> cases[] = {{"479\r\n", 479},
                                               {"  -12abc", -12},
                                               {"+8", 8},
                                               {"\n", 0},
                                               {"x1", 0},
                                               {"", 0},
                                               {"99999999999", 2147483647},
                                               {"-99999999999", -2147483647 - 1}};
  for (const auto& [text, value] : cases) EXPECT_EQ(convertLine(text), value) << text;
}

}  // namespace
