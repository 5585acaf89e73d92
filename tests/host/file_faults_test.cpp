// The real program against what a file system can throw at it: files that are not what they
// seem, saves it must not replace, paths it can't use, signals, pipes and closed streams. Each row
// prepares a copy of data/, runs the program by a shell command and checks how it ended.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "temp_data_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDataDir;

// Skips the splash, then takes "New Story", the menu's second line: a write of the progress file.
constexpr const char* kNewStory = "0 CROSS\n10\n15 DOWN\n17\n19 CROSS\n21\n";

// One scenario. prepare and check may be empty, which is why the loop tests them before calling.
// status is the exit status of the whole bash command, not always the game's own, which is why the
// pipe row ends with exit ${PIPESTATUS[0]}.
struct Row {
  const char* name;
  // Makes the fault in data (a copy of data/); work is the folder the command runs in.
  std::function<void(const fs::path& data, const fs::path& work)> prepare;
  // Run by bash in work; $GAME is the program, $DATA the data copy.
  std::string command;
  int status;
  const char* says;  // a piece of stderr; "" when it should stay silent
  // What must hold afterwards; may be empty.
  std::function<void(const fs::path& data, const fs::path& work)> check;
};

// The copied file is removed first because mkfifo fails when the name already exists. An ASSERT
// inside a helper returns only from the helper, so the row still runs after the failure is
// recorded.
void fifo(const fs::path& file) {
  fs::remove(file);
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0) << file;
}

// Parent folders are created so the helper can write under work or data before they exist. Binary
// mode writes the text byte for byte.
void write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  FILE* f = std::fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr) << file;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

// A file that cannot be opened reads as "", the same as an empty file. That is how a missing
// err.txt or rec.txt fails the checks below.
std::string read(const fs::path& file) {
  std::string text;
  if (FILE* f = std::fopen(file.c_str(), "rb")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

// 300 bytes in one path component, over the 255-byte name limit of common Linux file systems, so
// any path using it fails with ENAMETOOLONG.
const std::string kLongName(300, 'a');

TEST(FileFaults, EachEndsAsItShouldWithItsLine) {
  // Every run is ended with SIGKILL after 60 seconds, so a hang cannot stall the loop. The
  // trailing space lets each row append its own options.
  const std::string headless = "timeout -s KILL 60 \"$GAME\" --headless --data-dir \"$DATA\" ";
  const Row rows[] = {
      {"progress file a FIFO: kept, New Story not saved",
       [](const fs::path& data, const fs::path& work) {
         // The progress file is replaced by a FIFO; the check afterwards shows that New Story's
         // save left it a FIFO and did not swap in a regular file.
         fifo(data / "Niveaux/level.txt");
         // The script goes into work, so --input can name it relatively: the command runs in work.
         write(work / "s.txt", kNewStory);
       },
       headless + "--input s.txt --ticks 60", 0, "it is kept, and this level is not saved",
       [](const fs::path& data, const fs::path&) {
         EXPECT_TRUE(fs::is_fifo(data / "Niveaux/level.txt"));
       }},
      {"progress file a folder: kept",
       [](const fs::path& data, const fs::path& work) {
         // A folder stands under the progress file's name. The check shows the save did not remove
         // it.
         fs::create_directories(data / "Niveaux/level.txt");
         write(work / "s.txt", kNewStory);
       },
       headless + "--input s.txt --ticks 60", 0, "Niveaux/level.txt\": not a regular file",
       [](const fs::path& data, const fs::path&) {
         EXPECT_TRUE(fs::is_directory(data / "Niveaux/level.txt"));
       }},
      {"a FIFO as the menu picture",
       [](const fs::path& data, const fs::path&) { fifo(data / "Images/main.png"); },
       headless + "--ticks 40",
       0,
       "Images/main.png\" (not a regular file)",
       {}},
      {"a link to /dev/zero as a picture",
       [](const fs::path& data, const fs::path&) {
         // Removed first because create_symlink fails when the name is already taken.
         fs::remove(data / "Images/chargement.png");
         fs::create_symlink("/dev/zero", data / "Images/chargement.png");
       },
       headless + "--ticks 40",
       0,
       "chargement.png\" (not a regular file)",
       {}},
      {"a 6 GB sparse picture",
       [](const fs::path& data, const fs::path&) {
         // 6 << 30 is 6,442,450,944 bytes. resize_file extends the copy with a hole, so on file
         // systems with sparse files it costs no disk, yet its size is far past the picture limit.
         // A picture that is too large only warns, and the run still ends with 0.
         fs::resize_file(data / "Images/main.png", 6ull << 30);
       },
       headless + "--ticks 40",
       0,
       "main.png\" (larger than 16 MB)",
       {}},
      {"a FIFO as the music",
       [](const fs::path& data, const fs::path&) { fifo(data / "Sounds/music.mp3"); },
       headless + "--ticks 40",
       255,
       "music.mp3\": not a regular file",
       {}},
      {"a 6 GB sparse music file",
       [](const fs::path& data, const fs::path&) {
         // Unlike the pictures, a music file that is too large or not a regular file ends the run
         // with status 255.
         fs::resize_file(data / "Sounds/music.mp3", 6ull << 30);
       },
       headless + "--ticks 40",
       255,
       "music.mp3\": larger than 64 MB",
       {}},
      {"the log a link: not followed",
       [](const fs::path& data, const fs::path& work) {
         // The target is in work, outside data, so the check can read it after the run. It must
         // still hold only "mine\n", which shows nothing was written through the link.
         write(work / "target.txt", "mine\n");
         fs::create_symlink(work / "target.txt", data / "log.txt");
       },
       headless + "--ticks 40", 0, "is a symbolic link: it is not followed",
       [](const fs::path&, const fs::path& work) {
         EXPECT_EQ(read(work / "target.txt"), "mine\n");
       }},
      {"started from a deleted folder",
       {},
       "mkdir gone && cd gone && rmdir ../gone && " + headless + "--ticks 40",
       0,
       "",
       {}},
      {"a relative --screenshot from a deleted folder",
       {},
       "mkdir gone && cd gone && rmdir ../gone && " + headless + "--ticks 40 --screenshot 2:s.png",
       2,
       "--screenshot: cannot use \"s.png\"",
       {}},
      {"--data-dir with a component over 255 characters",
       {},
       "timeout -s KILL 60 \"$GAME\" --headless --ticks 4 --data-dir \"$DATA/" + kLongName + "\"",
       2,
       "File name too long",
       {}},
      {"--screenshot in a folder over 255 characters",
       {},
       headless + "--ticks 4 --screenshot \"2:$DATA/" + kLongName + "/s.png\"",
       2,
       "File name too long",
       {}},
      {"a trace into a pipe closed early",
       {},
       headless + "--ticks 200 --trace /dev/stdout | head -c1 >/dev/null; exit ${PIPESTATUS[0]}",
       3,
       "--trace: cannot write \"/dev/stdout\": Broken pipe",
       {}},
      {"stderr closed: a message never lands in the recording",
       [](const fs::path& data, const fs::path&) { fs::remove(data / "Images/main.png"); },
       headless + "--ticks 40 --record rec.txt 2>&-", 0, "",
       [](const fs::path&, const fs::path& work) {
         // 2>&- leaves descriptor 2 free. Because open returns the lowest free descriptor, rec.txt
         // could become fd 2 and catch the warning about the removed main.png. The recording must
         // hold only "39\n".
         EXPECT_EQ(read(work / "rec.txt"), "39\n") << "only script lines";
       }},
      {"SIGHUP ends the run with 129",
       {},
       "timeout -s HUP --preserve-status 1 \"$GAME\" --headless --data-dir \"$DATA\"",
       129,
       "runs until it is stopped",
       {}},
      {"--input without --ticks ends after its last line",
       [](const fs::path&, const fs::path& work) { write(work / "s.txt", "0 CROSS\n5\n30\n"); },
       headless + "--input s.txt --record rec.txt --trace t.jsonl", 0, "",
       [](const fs::path&, const fs::path& work) {
         // Without --ticks the run stops at the script's last line: the recording ends with that
         // line, 30, and the trace has tick 30 but no tick 31.
         EXPECT_TRUE(read(work / "rec.txt").ends_with("\n30\n")) << read(work / "rec.txt");
         EXPECT_NE(read(work / "t.jsonl").find("{\"tick\":30,"), std::string::npos);
         EXPECT_EQ(read(work / "t.jsonl").find("{\"tick\":31,"), std::string::npos);
       }},
      {"a screenshot whose tick never comes",
       {},
       headless + "--ticks 10 --screenshot 20:s.png",
       3,
       "the run ended at tick 10, before it",
       [](const fs::path&, const fs::path& work) { EXPECT_FALSE(fs::exists(work / "s.png")); }},
      {"--trace and --record naming one file",
       {},
       headless + "--ticks 10 --trace out.txt --record ./out.txt",
       2,
       "--trace and --record both name",
       [](const fs::path&, const fs::path& work) {
         // out.txt is absent, so the clash between "out.txt" and "./out.txt" was caught before
         // either file was opened.
         EXPECT_FALSE(fs::exists(work / "out.txt")) << "refused before anything runs";
       }},
  };
  // Each row gets its own TempDataDir, so a fault prepared for one row never reaches the next.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const TempDataDir work;
    const fs::path data = work / "data";
    // A fresh copy of the repository's data for each row, placed inside work so that one folder
    // holds everything the row touches.
    testsupport::copyRepoAssets(data);
    if (row.prepare) row.prepare(data, work.path());
    // row.command sits inside single quotes, so a row's command may use only double quotes. GAME
    // and DATA are set in bash's environment, so $GAME and $DATA expand inside the command. The
    // game's stdout is discarded and its stderr lands in work/err.txt.
    const std::string command = "cd '" + work.path().string() +
                                "' && GAME='" ROTFALL_EXECUTABLE "' DATA='" + data.string() +
                                "' bash -c '" + row.command + "' 2>err.txt >/dev/null";
    const int raw = std::system(command.c_str());
    // This is an ASSERT: an outer shell that did not exit normally ends the whole test, and the
    // remaining rows do not run.
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), row.status);
    const std::string err = read(work / "err.txt");
    // An empty says requires stderr to be empty in full; any other says only has to appear
    // somewhere in it.
    if (*row.says == '\0') {
      EXPECT_EQ(err, "");
    } else {
      EXPECT_NE(err.find(row.says), std::string::npos) << err;
    }
    if (row.check) row.check(data, work.path());
  }
}

}  // namespace
