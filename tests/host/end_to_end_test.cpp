// The test game as a real program: options, files written, exit statuses and stderr.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <regex>
#include <thread>

#include "game_process.h"
#include "png_pixels.h"
#include "program.h"
#include "temp_data_dir.h"
#include "test_entry.h"
#include "trace_record.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDataDir;

// A script move at tick 3 presses CROSS with the stick at (20, 30). The screenshot at tick 5 shows
// red in the corner square, black beyond it and white at the stick point, and the trace holds 7
// swaps for 8 ticks, the last on tick 7.
TEST(EndToEnd, AScriptedHeadlessRunLeavesItsScreenshotAndTrace) {
  TempDataDir data, work;
  work.write("moves.txt", "# fire from tick 3, stick up-left\n3 CROSS lx=20 ly=30\n");
  // Relative file names are the caller's, although the game runs in its data folder.
  const auto result =
      runGame({"--headless", "--data-dir", data.path().string(), "--input", "moves.txt",
               "--screenshot", "5:shot.png", "--trace", "trace.jsonl", "--ticks", "8"},
              work.path());
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");

  const auto shot = testsupport::readPicture((work / "shot.png").string());
  ASSERT_TRUE(shot);
  // Only the low 24 bits are compared; the top byte is left out.
  EXPECT_EQ(shot->at(0, 0) & 0xffffff, 0xff0000u);
  EXPECT_EQ(shot->at(kCrossSquareSize, 0) & 0xffffff, 0u);
  EXPECT_EQ(shot->at(20, 30) & 0xffffff, 0xffffffu);
  EXPECT_EQ(shot->at(128, 128) & 0xffffff, 0u);

  const auto trace =
      testsupport::parseTrace(testsupport::readLines((work / "trace.jsonl").string()));
  const auto swaps = testsupport::filterOp(trace, "swap");
  ASSERT_EQ(swaps.size(), 7u);
  EXPECT_EQ(swaps.back().tick(), 7u);
  const auto fills = testsupport::filterOp(trace, "fill");
  ASSERT_FALSE(fills.empty());
  EXPECT_EQ(fills.back().num("x"), 20);
  EXPECT_EQ(fills.back().str("color"), "ffffffff");
  // The trace went to the work folder, where the relative name was given, not to the data folder.
  EXPECT_FALSE(fs::exists(data / "trace.jsonl"));
}

// START ends with status 0 and SELECT with kSelectStatus; the same data folder serves both runs.
TEST(EndToEnd, ExitStatusFollowsHowTheGameEnded) {
  TempDataDir data, work;
  const std::pair<const char*, int> cases[] = {{"2 START", 0}, {"2 SELECT", kSelectStatus}};
  for (const auto& [script, status] : cases) {
    work.write("s.txt", script);
    const auto result = runGame(
        {"--headless", "--data-dir", data.path().string(), "--input", "s.txt"}, work.path());
    EXPECT_EQ(result.status, status) << script << ": " << result.err;
  }
}

// Every bad option or script gives status 2 and one stderr line under 300 characters, all
// printable ASCII, naming what was wrong. /dev/zero never ends, so only a size limit stops the
// read, and the escape and bell bytes must come out as \x escapes.
TEST(EndToEnd, BadOptionsAndScriptsGiveStatusTwoAndOneLine) {
  TempDataDir work;
  work.write("bad.txt", "1 CROSS\n# fine so far\n2 JUMP\n");
  // A terminal's colour code and a bell, then far more than a line on screen.
  work.write("escapes.txt", "1 \x1b[31mRED\a" + std::string(1000, 'A') + "\n");
  work.write("long.txt", "1 CROSS # " + std::string(5000, '-') + "\n");
  fs::create_directory(work / "folder");
  struct Case {
    std::vector<std::string> args;
    const char* mention;
  } cases[] = {
      {{"--headless", "--bogus"}, "--bogus"},
      {{"--headless", "--ticks", "soon"}, "--ticks"},
      {{"--headless", "--input", "bad.txt"}, "line 3"},
      {{"--headless", "--input", "missing.txt"}, "missing.txt"},
      {{"--headless", "--data-dir", "nowhere"}, "nowhere"},
      {{"--headless", "--screenshot", "3:nofolder/shot.png"}, "nofolder"},
      {{"--headless", "--trace", "nofolder/trace.jsonl"}, "nofolder"},
      {{"--headless", "--input", "folder"}, "folder"},
      {{"--headless", "--input", "/dev/zero"}, "at most 16777216 bytes"},
      {{"--headless", "--input", "long.txt"}, "line 1: longer than 1024"},
      {{"--headless", "--input", "escapes.txt"}, "\"\\x1b[31mRED\\x07AAAA"},
  };
  for (const auto& c : cases) {
    const auto result = runGame(c.args, work.path());
    EXPECT_EQ(result.status, 2) << c.mention;
    const auto lines = linesOf(result.err);
    ASSERT_EQ(lines.size(), 1u) << result.err.substr(0, 500);
    EXPECT_NE(lines[0].find(c.mention), std::string::npos) << lines[0];
    // Short and printable, whatever the script held.
    EXPECT_LT(lines[0].size(), 300u);
    EXPECT_TRUE(std::all_of(lines[0].begin(), lines[0].end(), [](char ch) {
      return ch >= 0x20 && ch < 0x7f;
    })) << lines[0];
  }
}

// A full disk: the run goes on to its end, then says what was lost and ends with status 3.
TEST(EndToEnd, OutputsThatCannotBeWrittenGiveALineEachAndStatusThree) {
  TempDataDir work;
  work.write("s.txt", "1 CROSS\n4 START\n");
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--trace", "/dev/full"}, "--trace"},
      {{"--record", "/dev/full"}, "--record"},
      {{"--screenshot", "2:/dev/full"}, "cannot save"},
  };
  for (const auto& [output, mention] : cases) {
    std::vector<std::string> args = {"--headless", "--input", "s.txt"};
    // Each output option goes after the shared headless arguments.
    args.insert(args.end(), output.begin(), output.end());
    const auto result = runGame(args, work.path());
    EXPECT_EQ(result.status, 3) << mention;
    const auto lines = linesOf(result.err);
    ASSERT_EQ(lines.size(), 1u) << result.err;
    EXPECT_NE(lines[0].find(mention), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("/dev/full"), std::string::npos) << lines[0];
  }
  // The game's own status stays when it already tells of a failure.
  work.write("select.txt", "2 SELECT\n");
  EXPECT_EQ(
      runGame({"--headless", "--input", "select.txt", "--trace", "/dev/full"}, work.path()).status,
      kSelectStatus);
}

// The recording writes the buttons of a line in its own order ("UP CROSS" for "CROSS UP"), and
// replaying it must give a byte-identical trace.
TEST(EndToEnd, ARecordedRunReplaysIdentically) {
  TempDataDir data, work;
  work.write("play.txt", "2 CROSS\n3 CROSS UP lx=0\n9 ly=200\n12 START\n");
  ASSERT_EQ(runGame({"--headless", "--data-dir", data.path().string(), "--input", "play.txt",
                     "--record", "rec.txt", "--trace", "first.jsonl"},
                    work.path())
                .status,
            0);
  EXPECT_EQ(work.read("rec.txt"), "2 CROSS\n3 UP CROSS lx=0\n9 ly=200\n12 START\n");
  ASSERT_EQ(runGame({"--headless", "--data-dir", data.path().string(), "--input", "rec.txt",
                     "--trace", "second.jsonl"},
                    work.path())
                .status,
            0);
  // Without this, two empty traces would pass as equal.
  EXPECT_FALSE(work.read("first.jsonl").empty());
  EXPECT_EQ(work.read("first.jsonl"), work.read("second.jsonl"));
}

// Starts the test game in folder work without waiting for it.
pid_t launchGame(const fs::path& work, const std::vector<std::string>& args) {
  // The ProgramExec is built before the fork, so the child only changes folder and execs. The
  // distinct codes 100 and 101 tell a failed chdir from a failed exec, and _exit skips the exit
  // handlers the child copied from the test process.
  testsupport::ProgramExec game(HOST_TEST_GAME, args);
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(work.c_str()) != 0) _exit(100);
    game.exec();
    _exit(101);
  }
  return pid;
}

// The raw wait status once the process ends, or nullopt (and the process killed) after 20 s.
std::optional<int> waitForEnd(pid_t pid) {
  // Polls every 10 ms; after 2000 polls, about 20 s, it kills and reaps the process so no child is
  // left behind.
  int status = 0;
  for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; ++waited) {
    if (waited == 2000) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return status;
}

// Polls done every 10 ms for up to 20 s and tells whether it came true in time.
bool waitUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// A headless run with no --ticks runs until signalled. SIGTERM must end it with 128 + SIGTERM and
// leave a trace whose last line parses whole.
TEST(EndToEnd, SigtermEndsARunWithItsStatusAndAFlushedTrace) {
  TempDataDir work;
  TempDataDir data;
  const pid_t pid = launchGame(
      work.path(), {"--headless", "--data-dir", data.path().string(), "--trace", "trace.jsonl"});
  ASSERT_NE(pid, -1);
  // Without --ticks the headless game runs until told otherwise; wait until it is drawing.
  ASSERT_TRUE(waitUntil([&] { return fs::exists(work / "trace.jsonl"); }));
  // The trace file appears when the game starts drawing; the extra 100 ms lets it get well into
  // the run before the signal.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  kill(pid, SIGTERM);
  const auto status = waitForEnd(pid);
  ASSERT_TRUE(status) << "SIGTERM did not end the run";
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 128 + SIGTERM);
  const auto lines = testsupport::readLines((work / "trace.jsonl").string());
  ASSERT_FALSE(lines.empty());
  EXPECT_NO_THROW(testsupport::parseTraceLine(lines.back())) << "the last line is whole";
}

// The game sits in a read of a FIFO that nothing is written to: the call must give way, and the
// status tells the shell which signal ended the run.
TEST(EndToEnd, SigtermSigintAndSighupEndARunBlockedInACall) {
  // Opening a FIFO for writing with O_NONBLOCK fails until some process has it open for reading,
  // so a successful open means the game is in its read. The writer stays open until the game ends,
  // so that read never sees end of file.
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    TempDataDir work;
    work.write("s.txt", "1 TRIANGLE\n");
    ASSERT_EQ(mkfifo((work / kBlockingFile).c_str(), 0600), 0);
    const pid_t pid = launchGame(
        work.path(), {"--headless", "--data-dir", work.path().string(), "--input", "s.txt"});
    ASSERT_NE(pid, -1);
    // The writing end opens once the game has the FIFO open; kept open, the game's read waits.
    int writer = -1;
    const bool reading = waitUntil([&] {
      writer = open((work / kBlockingFile).c_str(), O_WRONLY | O_NONBLOCK);
      return writer != -1;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(pid, signal);
    const auto status = waitForEnd(pid);
    // Closed before the assertions, which may leave the loop body early.
    if (writer != -1) close(writer);
    ASSERT_TRUE(reading);
    ASSERT_TRUE(status) << "the signal did not end the run";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 128 + signal);
  }
}

// True when the folder's lock can be taken now (and lets it go again).
bool folderFree(const fs::path& folder) {
  // Takes the directory's lock without waiting and lets it go by closing the descriptor. A failed
  // open also counts as not free.
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  const bool free = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (fd >= 0) close(fd);
  return free;
}

// The first copy runs with no end and its stderr in a file. The loop waits up to 20 s for it to
// hold the folder's lock, and then a second copy must end with status 1 and one line. After
// SIGKILL the lock is free again, and a later run succeeds.
TEST(EndToEnd, ASecondCopyOnTheSameFolderSaysSoAndTheLockGoesWithACrash) {
  TempDataDir data, work;
  const fs::path firstErr = work / "first.err";
  const int first =
      startGame({"--headless", "--data-dir", data.path().string()}, work.path(), firstErr);
  ASSERT_GT(first, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (folderFree(data.path()) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));

  const auto second =
      runGame({"--headless", "--data-dir", data.path().string(), "--ticks", "5"}, work.path());
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err,
            "rotfall: the game is already running on \"" + data.path().string() + "\"\n");

  kill(first, SIGKILL);
  int status = 0;
  waitpid(first, &status, 0);
  EXPECT_TRUE(folderFree(data.path())) << "the system lets the lock go with the process";
  EXPECT_EQ(runGame({"--headless", "--data-dir", data.path().string(), "--ticks", "5"}, work.path())
                .status,
            0);
  EXPECT_EQ(
      linesOf(work.read("first.err")),
      std::vector<std::string>{
          "rotfall: --headless without --ticks or --input runs until it is stopped (Ctrl+C)"});
}

// DISPLAY, WAYLAND_DISPLAY, SDL_VIDEODRIVER and XDG_CONFIG_HOME are taken out of the environment
// and HOME points at an empty folder. The last check can then see that no controls file was
// written.
TEST(EndToEnd, WithoutADisplayTheWindowedGameSaysSoAndEndsWithStatusOne) {
  TempDataDir data, work, home;
  const auto result = runGame({"--data-dir", data.path().string(), "--ticks", "5"}, work.path(),
                              {"-DISPLAY", "-WAYLAND_DISPLAY", "-SDL_VIDEODRIVER",
                               "HOME=" + home.path().string(), "-XDG_CONFIG_HOME"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "rotfall: no display: set DISPLAY or WAYLAND_DISPLAY, or use --headless\n");
  EXPECT_TRUE(fs::is_empty(home.path())) << "nothing is written for a window that never opened";
}

// --version prints the name and a three-part number. Both help options print the usage, which
// names --no-sleep and controls.ini.
TEST(EndToEnd, HelpAndVersionPrintAndEnd) {
  TempDataDir work;
  const auto version = runGame({"--version"}, work.path());
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(std::regex_match(version.out, std::regex("rotfall [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << version.out;
  for (const char* help : {"-h", "--help"}) {
    const auto result = runGame({help}, work.path());
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.out.starts_with("usage: rotfall")) << result.out;
    EXPECT_NE(result.out.find("--no-sleep"), std::string::npos);
    EXPECT_NE(result.out.find("controls.ini"), std::string::npos);
  }
}

}  // namespace
