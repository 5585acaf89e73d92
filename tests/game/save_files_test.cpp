// The game's own files: rewritten whole through a temporary file of a unique name, and read only
// when they are plain files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game_support.h"
#include "levels.h"
#include "scores.h"
#include "text.h"

namespace {

namespace fs = std::filesystem;
using gametest::TempDataDir;

class SaveFiles : public ::testing::Test {
 protected:
  // The names of the folder's entries, the temporaries a write might leave included.
  std::vector<std::string> entries(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir / folder)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // A FIFO or a folder where the file at path should be; false when it can't be made.
  bool putInPlaceOf(const char* path, bool fifo) {
    fs::create_directories((dir / path).parent_path());
    return fifo ? mkfifo(path, 0644) == 0 : fs::create_directory(dir / path);
  }

  TempDataDir dir;
  gametest::WorkingIn inside{dir.path()};
};

// A leftover file or folder under the name a fixed temporary would take must not block saves.
TEST_F(SaveFiles, LeftoversOfAnEarlierCrashDoNotBlockALaterSave) {
  fs::create_directories(dir / "Niveaux/level.txt.tmp");
  dir.write("Survival/Scores.txt.tmp/inside", "x");
  dir.write("Survival/Scores.txt.tmp.tmp", "x");
  dir.write("Niveaux/level.txt.0123456789abcdef.tmp", "8");  // cut short by a crash
  dir.write("Niveaux/level.txt.0123456789abcdef.tmp.keep", "x");
  dir.write("Niveaux/level.txt.0123456789ABCDEF.tmp", "x");
  writeLevel(6);
  EXPECT_EQ(dir.read("Niveaux/level.txt"), "6");
  // The crash's temporary goes with the next save; nothing else does.
  EXPECT_EQ(entries("Niveaux"),
            (std::vector<std::string>{"level.txt", "level.txt.0123456789ABCDEF.tmp",
                                      "level.txt.0123456789abcdef.tmp.keep", "level.txt.tmp"}));
  ScoreEntry table[kHighScoreCount] = {};
  EXPECT_EQ(WriteHighScore(table), 0);
  EXPECT_EQ(dir.read("Survival/Scores.txt").substr(0, 3), "0\n\n");
  EXPECT_FALSE(fs::exists(dir / "log.txt"));
}

TEST_F(SaveFiles, AFailedSaveIsReportedAndLeavesTheOldFileAndNoTemporary) {
  // A folder in the file's place can't be replaced by a file.
  dir.write("Niveaux/level.txt/keep", "x");
  dir.write("Survival/Scores.txt/keep", "x");
  EXPECT_FALSE(storeLevel(2));
  writeLevel(2);
  ScoreEntry table[kHighScoreCount] = {};
  EXPECT_EQ(WriteHighScore(table), -1);
  EXPECT_EQ(dir.read("log.txt"), "Error writing new level\nError writing Suvival High Score\n");
  EXPECT_EQ(entries("Niveaux"), std::vector<std::string>{"level.txt"});
  EXPECT_EQ(entries("Survival"), std::vector<std::string>{"Scores.txt"});
  EXPECT_EQ(dir.read("Survival/Scores.txt/keep"), "x");
}

// A FIFO or a folder in the place of a file the game reads counts as missing: the read logs
// its line and goes on, and never waits for a writer that doesn't come.
TEST_F(SaveFiles, OwnFilesThatAreNoPlainFilesCountAsMissing) {
  struct Case {
    const char* path;
    std::function<bool()> readsAsMissing;
    const char* logLine;
  };
  const Case cases[] = {
      {"Niveaux/level.txt", [] { return readNewLevel() == 1; }, "Error opening Niveaux/level.txt"},
      {"Niveaux/3/infos.txt", [] { return !readLevelInfo(3).has_value(); },
       "Error reading level informations"},
      {"Survival/Scores.txt",
       [] {
         ScoreEntry table[kHighScoreCount] = {{7, "kept"}};
         GetHighScore(table);
         return table[0].score == 7 && std::string(table[0].name) == "kept";
       },
       "Error reading Survival High Scores"},
  };
  for (const bool fifo : {true, false}) {
    for (const auto& c : cases) {
      const std::string what = std::string(c.path) + (fifo ? " as a FIFO" : " as a folder");
      fs::remove_all(dir / "log.txt");
      ASSERT_TRUE(putInPlaceOf(c.path, fifo)) << what;
      const auto status = gametest::exitStatusWithin(5, [&] { return c.readsAsMissing() ? 0 : 1; });
      EXPECT_EQ(status, 0) << what << (status ? "" : ": blocked");
      EXPECT_EQ(dir.read("log.txt"), std::string(c.logLine) + "\n") << what;
      fs::remove_all(dir / c.path);
    }
  }
}

// A save that is there but can't be read is the player's: the game plays on, but never writes
// over it, and says so in the log and on stderr.
TEST_F(SaveFiles, ASaveThatCannotBeReadIsNeverReplaced) {
  struct Case {
    const char* path;
    std::function<bool()> readThenWrite;  // true when the write was refused
    const char* log;
    const char* says;
  };
  const Case cases[] = {
      {"Niveaux/level.txt",
       [] {
         readNewLevel();
         writeLevel(2);
         return !storeLevel(1);
       },
       "Error opening Niveaux/level.txt\nError writing new level\n", "this level is not saved"},
      {"Survival/Scores.txt",
       [] {
         ScoreEntry table[kHighScoreCount] = {};
         GetHighScore(table);
         return WriteHighScore(table) == -1;
       },
       "Error reading Survival High Scores\nError writing Suvival High Score\n",
       "this game's scores are not saved"},
  };
  for (const bool fifo : {true, false}) {
    for (const auto& c : cases) {
      const std::string what = std::string(c.path) + (fifo ? " as a FIFO" : " as a folder");
      fs::remove_all(dir / "log.txt");
      ASSERT_TRUE(putInPlaceOf(c.path, fifo)) << what;
      // In a child, whose stderr is a file: the kept state goes with it.
      const auto status = gametest::exitStatusWithin(5, [&] {
        if (!std::freopen("err.txt", "w", stderr)) return 1;
        const bool refused = c.readThenWrite();
        std::fflush(stderr);  // the child ends without flushing
        return refused ? 0 : 1;
      });
      EXPECT_EQ(status, 0) << what;
      EXPECT_EQ(fifo ? fs::is_fifo(dir / c.path) : fs::is_directory(dir / c.path), true) << what;
      EXPECT_EQ(dir.read("log.txt"), c.log) << what;
      const std::string err = dir.read("err.txt");
      EXPECT_NE(err.find("rotfall: cannot read \""), std::string::npos) << err;
      EXPECT_NE(err.find(std::string(c.path) + "\": not a regular file; it is kept, and " + c.says),
                std::string::npos)
          << err;
      fs::remove_all(dir / c.path);
    }
  }
}

TEST_F(SaveFiles, TheLogDropsItsMessageWhenAFifoStandsInItsPlace) {
  ASSERT_EQ(mkfifo("log.txt", 0644), 0);
  EXPECT_EQ(gametest::exitStatusWithin(5,
                                       [] {
                                         DoLog("lost", "log.txt");
                                         return 0;
                                       }),
            0);
}

// A save over a FIFO replaces it with the file instead of waiting for a reader.
TEST_F(SaveFiles, ASaveReplacesAFifoInTheFilesPlace) {
  fs::create_directories(dir / "Niveaux");
  ASSERT_EQ(mkfifo("Niveaux/level.txt", 0644), 0);
  EXPECT_EQ(gametest::exitStatusWithin(5, [] { return storeLevel(4) ? 0 : 1; }), 0);
  EXPECT_TRUE(fs::is_regular_file(dir / "Niveaux/level.txt"));
  EXPECT_EQ(dir.read("Niveaux/level.txt"), "4");
}

}  // namespace
