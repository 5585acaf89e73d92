// The test game in a real window, watched from outside as another X client; needs a display
// (Xvfb will do) and is skipped without one.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "game_process.h"
#include "png_pixels.h"
#include "temp_data_dir.h"
#include "test_entry.h"
#include "trace_record.h"
#include "x11_probe.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDataDir;

bool haveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

// The display's own libraries (D-Bus, Mesa) keep memory to the end; they are not ours to check.
const char* const kNoLeakChecks = "ASAN_OPTIONS=detect_leaks=0";

bool waitUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The exit status of pid once it ends within the limit; -1 (and it is killed) otherwise.
int waitForExit(int pid, std::chrono::seconds limit) {
  int status = 0;
  if (!waitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, limit)) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Window, AScriptedWindowedRunPacesAndShowsTheFramesOnEachRenderer) {
  if (!haveDisplay()) GTEST_SKIP() << "no display";
  for (const char* renderer : {"gpu", "software"}) {
    TempDataDir data, work;
    work.write("moves.txt", "1 CROSS\n");
    const auto result = runGame(
        {"--data-dir", data.path().string(), "--mute", "--input", "moves.txt", "--screenshot",
         "20:shot.png", "--ticks", "30", "--renderer", renderer, "--frame-stats", "frames.csv"},
        work.path(), {kNoLeakChecks});
    if (result.status == 1 && result.err.find("window") != std::string::npos)
      GTEST_SKIP() << "no window could be opened: " << result.err;
    ASSERT_EQ(result.status, 0) << renderer << ": " << result.err;
    const auto shot = testsupport::readPicture((work / "shot.png").string());
    ASSERT_TRUE(shot) << renderer;
    EXPECT_EQ(shot->at(0, 0) & 0xffffff, 0xff0000u) << renderer;
    // A line for each frame shown (a loaded machine may skip ticks, and their frames).
    const auto lines = testsupport::readLines((work / "frames.csv").string());
    ASSERT_GE(lines.size(), 3u) << renderer;
    EXPECT_EQ(lines[0], "present_us,tick,interval_us,present_cpu_us,latency_us");
    EXPECT_EQ(std::count(lines.back().begin(), lines.back().end(), ','), 4) << lines.back();
    EXPECT_NE(result.out.find(std::to_string(lines.size() - 1) + " frames, interval p50 "),
              std::string::npos)
        << result.out;
    EXPECT_NE(
        result.out.find(std::string("(") + (renderer == std::string("gpu") ? "gpu (" : "software")),
        std::string::npos)
        << result.out;
  }
}

class OutsideWindow : public testing::Test {
 protected:
  void SetUp() override {
    if (!haveDisplay() || !(probe = X11Probe::open())) GTEST_SKIP() << "no X display";
  }
  // Starts the game in a window that shows CROSS held, and waits for the window to show up.
  void start(std::vector<std::string> more) {
    work.write("cross.txt", "0 CROSS\n");
    std::vector<std::string> args = {"--data-dir", data.path().string(), "--mute",
                                     "--input",    "cross.txt",          "--trace",
                                     "trace.jsonl"};
    args.insert(args.end(), more.begin(), more.end());
    // The display's own libraries (D-Bus, Mesa) keep memory to the end: no leak checks there.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string before = asan ? asan : "";
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    pid = startGame(args, work.path(), work / "err.txt");
    if (asan)
      setenv("ASAN_OPTIONS", before.c_str(), 1);
    else
      unsetenv("ASAN_OPTIONS");
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(
        waitUntil([&] { return (window = probe->windowOf(pid)) != 0; }, std::chrono::seconds(20)))
        << work.read("err.txt");
  }
  void TearDown() override {
    if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

  std::unique_ptr<X11Probe> probe;
  TempDataDir data, work;
  int pid = -1;
  unsigned long window = 0;
};

TEST_F(OutsideWindow, AWindowTakenAwayEndsTheRunWithStatusZeroAndNothingLost) {
  const struct {
    const char* how;
    void (X11Probe::*takeAway)(unsigned long) const;
  } cases[] = {{"destroyed", &X11Probe::destroy}, {"its connection cut", &X11Probe::killClient}};
  for (const auto& c : cases) {
    fs::remove(work / "drawing.png");
    start({"--screenshot", "5:drawing.png"});
    ASSERT_TRUE(
        waitUntil([&] { return fs::exists(work / "drawing.png"); }, std::chrono::seconds(20)))
        << "the game draws";
    (probe.get()->*c.takeAway)(window);
    EXPECT_EQ(waitForExit(pid, std::chrono::seconds(20)), 0)
        << c.how << ": " << work.read("err.txt");
    EXPECT_EQ(work.read("err.txt"), "") << c.how;
    const auto lines = testsupport::readLines((work / "trace.jsonl").string());
    ASSERT_FALSE(lines.empty()) << c.how;
    EXPECT_NO_THROW(testsupport::parseTraceLine(lines.back())) << c.how << ": the last line whole";
  }
}

TEST_F(OutsideWindow, FullScreenShowsTheWholePictureScaledAndCentredOnEachRenderer) {
  for (const char* renderer : {"gpu", "software"}) {
    start({"--fullscreen", "--renderer", renderer});
    const int w = probe->screenWidth(), h = probe->screenHeight();
    const int scale = std::min(w / 480, h / 272);
    const int left = (w - 480 * scale) / 2, top = (h - 272 * scale) / 2;
    auto at = [&](int x, int y) { return probe->pixel(left + x * scale, top + y * scale); };
    // The red square of CROSS at the picture's corner, the white one of the stick at (128, 128).
    const bool shown = waitUntil([&] { return at(5, 5) == 0xff0000u; }, std::chrono::seconds(20));
    EXPECT_TRUE(shown) << renderer << ": screen " << w << " x " << h << ", scale " << scale
                       << ", corner colour " << std::hex << at(5, 5);
    EXPECT_EQ(at(131, 131), 0xffffffu) << renderer;
    EXPECT_EQ(at(479, 271), 0u) << renderer;
    if (left > 0) {
      EXPECT_EQ(probe->pixel(left - 1, top + 5 * scale), 0u) << renderer << ": a black bar";
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
}

}  // namespace
