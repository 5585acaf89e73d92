// Headless runs inside the test process: the virtual clock, the scripted pad, screenshots,
// --ticks and every way the entry can end.
#include <gtest/gtest.h>

#include <fileio.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include <pspctrl.h>
#include <pspdisplay.h>
#include <pspkernel.h>
#include <psputils.h>
#include <runtime.h>

#include "host.h"
#include "host_runtime.h"
#include "png_pixels.h"
#include "temp_data_dir.h"
#include "test_entry.h"
#include "trace_record.h"

namespace {

namespace fs = std::filesystem;
using host::HeadlessRun;
using host::runHeadless;
using testsupport::Picture;
using testsupport::readPicture;
using testsupport::TempDataDir;

// What the entries below saw; entries are plain functions, so they report through these.
std::vector<uint64_t> seenTimes;
// Filled by padEntry, one sample per read; tests that need to know whether the entry ran preset or
// clear it.
std::vector<SceCtrlData> seenPads;

// Records the virtual time after each call; the last value pushed is the stamp of the first pad
// sample.
int clockEntry(int, char**) {
  seenTimes = {rt::current().nowUs()};
  auto note = [] { seenTimes.push_back(rt::current().nowUs()); };
  sceDisplayWaitVblankStart();
  note();
  sceKernelDelayThread(5000);
  note();
  sceDisplayWaitVblankStart();
  note();
  sceKernelDelayThread(40000);
  note();
  SceCtrlData pad[2];
  sceCtrlPeekBufferPositive(pad, 2);
  note();
  sceCtrlReadBufferPositive(pad, 2);
  note();
  seenTimes.push_back(pad[0].TimeStamp);
  return 0;
}

TEST(HeadlessClock, MovesOnlyByWaitsAndDelays) {
  TempDataDir data;
  ASSERT_EQ(runHeadless({.dataDir = data.path().string()}, clockEntry).status, 0);
  // Each expected value is a whole multiple of T plus the exact lengths of the delays. The read
  // after 2T + 40000 returns at 5T, the first tick start after that time.
  const uint64_t T = rt::kTickUs;
  const std::vector<uint64_t> expected{
      0,              // the run starts at tick 0
      T,              // vertical blank: the start of tick 1
      T + 5000,       // a delay adds exactly its length
      2 * T,          // mid-tick, the next vertical blank is the next tick's start
      2 * T + 40000,  // a delay may cross several ticks
      2 * T + 40000,  // a peek does not wait
      5 * T,          // a blocking read returns at the next tick's start
      5 * T,          // and stamps its sample with that time
  };
  EXPECT_EQ(seenTimes, expected);
}

// A blocking read waits for the next tick, then a peek in the same tick must report the same
// buttons and stick, so seven reads cover ticks 1 to 7.
int padEntry(int, char**) {
  seenPads.clear();
  for (int i = 0; i < 7; ++i) {
    SceCtrlData read{}, peek{};
    sceCtrlReadBufferPositive(&read, 1);
    sceCtrlPeekBufferPositive(&peek, 1);
    EXPECT_EQ(read.Buttons, peek.Buttons);
    EXPECT_EQ(read.Lx, peek.Lx);
    seenPads.push_back(read);
  }
  return 0;
}

// A "#" line is a comment. A script line holds until the next one replaces it in full: CROSS at
// ticks 2 and 3, the stick alone at 4 and 5, and neutral from 6 on, with both sticks centred at
// 128.
TEST(HeadlessPad, FollowsTheScriptTickByTick) {
  TempDataDir data;
  const auto result = runHeadless(
      {.dataDir = data.path().string(), .inputScript = "# sample\n2 CROSS\n4 lx=0 ly=255\n6\n"},
      padEntry);
  ASSERT_EQ(result.status, 0) << result.error;
  ASSERT_EQ(seenPads.size(), 7u);
  // The reads come at ticks 1 to 7.
  const unsigned expectedButtons[] = {0, PSP_CTRL_CROSS, PSP_CTRL_CROSS, 0, 0, 0, 0};
  const unsigned char expectedLx[] = {128, 128, 128, 0, 0, 128, 128};
  const unsigned char expectedLy[] = {128, 128, 128, 255, 255, 128, 128};
  for (size_t i = 0; i < seenPads.size(); ++i) {
    EXPECT_EQ(seenPads[i].Buttons, expectedButtons[i]) << "tick " << i + 1;
    EXPECT_EQ(seenPads[i].Lx, expectedLx[i]) << "tick " << i + 1;
    EXPECT_EQ(seenPads[i].Ly, expectedLy[i]) << "tick " << i + 1;
  }
}

TEST(HeadlessPad, ABadScriptEndsWithStatusTwoBeforeTheEntry) {
  TempDataDir data;
  seenPads.clear();
  const auto result = runHeadless(
      {.dataDir = data.path().string(), .inputScript = "1 CROSS\n1 SQUARE\n"}, padEntry);
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.error.find("line 2"), std::string::npos) << result.error;
  EXPECT_TRUE(seenPads.empty());
}

// The alpha byte is masked off, so the colours compare as 0xRRGGBB.
uint32_t onScreen(const Picture& p, int x, int y) {
  return p.at(x, y) & 0xffffff;
}
constexpr uint32_t kRed = 0xff0000, kWhite = 0xffffff, kBlack = 0;

// padPainterEntry's frames as the expected colours show them: white at (128,128) before CROSS and
// after its release, and a red corner square while CROSS is held, with an 8-pixel white square at
// the stick position (100,50), white at 107 and black at 108.
TEST(HeadlessScreenshots, ShowTheFrameOnDisplayWhenTheirTickStarts) {
  TempDataDir data;
  auto shot = [&](int tick) { return (data / ("shot" + std::to_string(tick) + ".png")).string(); };
  // The painter reads the pad at the start of tick n and shows its frame during tick n, so the
  // frame on display when tick n starts is the one drawn from tick n - 1.
  const auto result = runHeadless(
      {.dataDir = data.path().string(),
       .inputScript = "3 CROSS lx=100 ly=50\n5\n",
       .ticks = 10,
       .screenshots = {{1, shot(1)}, {3, shot(3)}, {4, shot(4)}, {6, shot(6)}, {10, shot(10)}}},
      padPainterEntry);
  ASSERT_EQ(result.status, 0) << result.error;

  const auto first = readPicture(shot(1));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->width, rt::kScreenWidth);
  EXPECT_EQ(first->height, rt::kScreenHeight);
  EXPECT_EQ(onScreen(*first, 0, 0), kBlack) << "nothing shown yet at tick 1";
  EXPECT_EQ(onScreen(*first, 128, 128), kBlack);

  const auto beforeCross = readPicture(shot(3));
  ASSERT_TRUE(beforeCross);
  EXPECT_EQ(onScreen(*beforeCross, 0, 0), kBlack);
  EXPECT_EQ(onScreen(*beforeCross, 128, 128), kWhite);

  const auto withCross = readPicture(shot(4));
  ASSERT_TRUE(withCross);
  EXPECT_EQ(onScreen(*withCross, 0, 0), kRed);
  EXPECT_EQ(onScreen(*withCross, kCrossSquareSize, kCrossSquareSize), kBlack);
  EXPECT_EQ(onScreen(*withCross, 100, 50), kWhite);
  EXPECT_EQ(onScreen(*withCross, 107, 57), kWhite);
  EXPECT_EQ(onScreen(*withCross, 108, 50), kBlack);
  EXPECT_EQ(onScreen(*withCross, 128, 128), kBlack);

  const auto released = readPicture(shot(6));
  ASSERT_TRUE(released);
  EXPECT_EQ(onScreen(*released, 0, 0), kBlack);
  EXPECT_EQ(onScreen(*released, 128, 128), kWhite);

  // Tick 10 is also the --ticks tick; its picture exists, so the screenshot is taken before the
  // run ends.
  EXPECT_TRUE(fs::exists(shot(10))) << "a screenshot at the --ticks tick comes before the exit";
}

// The colour delayedPresenterEntry paints; it is a global because entries are plain functions.
uint32_t presentColor = 0;

// One green frame is presented at tick 1, then a single delay jumps to tick 11. No other frame is
// presented between, so every tick skipped must show the green one.
int delayedPresenterEntry(int, char**) {
  const std::vector<uint32_t> frame(rt::kScreenWidth * rt::kScreenHeight, presentColor);
  sceDisplayWaitVblankStart();
  rt::current().present(frame.data());
  sceKernelDelayThread(10 * rt::kTickUs);  // from tick 1 to 11 in one step
  rt::current().present(std::vector<uint32_t>(frame.size(), 0xff000000).data());
  sceDisplayWaitVblankStart();
  return 3;
}

// Those past the end are never taken, and say so with status 3, as any screenshot not written.
TEST(HeadlessScreenshots, EveryTickJumpedOverIsTakenBeforeTheTicksExit) {
  TempDataDir data;
  presentColor = 0xff00ff00;
  std::vector<host::Screenshot> shots;
  // With --ticks 9, ticks 0, 2, 5 and 9 can be taken, while 10 and 11 lie past the end of the run.
  for (int tick : {0, 2, 5, 9, 10, 11})
    shots.push_back(
        {static_cast<uint64_t>(tick), (data / (std::to_string(tick) + ".png")).string()});
  const auto result = runHeadless(
      {.dataDir = data.path().string(), .ticks = 9, .screenshots = shots}, delayedPresenterEntry);
  EXPECT_EQ(result.status, 3);
  const auto atStart = readPicture(shots[0].file);
  ASSERT_TRUE(atStart);
  // At tick 0 nothing has been presented yet, so the screen is black.
  EXPECT_EQ(onScreen(*atStart, 240, 136), kBlack);
  for (int i : {1, 2, 3}) {
    const auto p = readPicture(shots[i].file);
    ASSERT_TRUE(p) << shots[i].file;
    EXPECT_EQ(onScreen(*p, 479, 271), 0x00ff00u) << shots[i].file;
  }
  EXPECT_FALSE(fs::exists(shots[4].file));
  EXPECT_FALSE(fs::exists(shots[5].file));
}

// seenPads holds one sample beforehand, and padEntry would clear it first, so a size of one shows
// the entry never ran. The tick-0 screenshot is still written.
TEST(HeadlessTicks, ZeroEndsTheRunBeforeTheEntryStarts) {
  TempDataDir data;
  seenPads = {SceCtrlData{}};
  const auto result = runHeadless({.dataDir = data.path().string(),
                                   .ticks = 0,
                                   .screenshots = {{0, (data / "0.png").string()}}},
                                  padEntry);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(seenPads.size(), 1u) << "the entry never ran";
  EXPECT_TRUE(fs::exists(data / "0.png"));
}

// The run ends when tick 30 starts, so the frames drawn come from ticks 1 to 29 only.
TEST(HeadlessTicks, TheLastTickDrawnIsTheOneBefore) {
  TempDataDir data;
  const auto result = runHeadless({.dataDir = data.path().string(), .ticks = 30}, padPainterEntry);
  EXPECT_EQ(result.status, 0);
  const auto swaps = testsupport::filterOp(testsupport::parseTrace(result.trace), "swap");
  ASSERT_EQ(swaps.size(), 29u);  // ticks 1 to 29
  EXPECT_EQ(swaps.front().tick(), 1u);
  EXPECT_EQ(swaps.back().tick(), 29u);
}

bool unwound = false;
// Sets unwound when destroyed; exitingEntry keeps one on its stack to show whether the exit ran
// destructors.
struct Witness {
  ~Witness() { unwound = true; }
};

// sceKernelExitGame ends the run from inside the entry, a delay into the game.
// TheExitUnwindsTheGamesStack checks that witness was destroyed on the way out.
int exitingEntry(int, char**) {
  Witness witness;
  sceKernelDelayThread(1000);
  sceKernelExitGame();
}

int returnsFive(int, char**) {
  return 5;
}
int returnsMinusOne(int, char**) {
  return -1;
}
int returns256(int, char**) {
  return 256;
}

// The status is the low byte of the entry's return value: -1 gives 255 and 256 gives 0. An exit
// from inside the game gives 0, and SELECT and START at tick 4 end padPainterEntry with
// kSelectStatus and 0.
TEST(HeadlessExit, StatusIsTheEntrysByteOrZeroAfterAnExit) {
  struct Case {
    host::Entry entry;
    std::string script;
    int status;
  } cases[] = {
      {returnsFive, "", 5},
      {returnsMinusOne, "", 255},
      {returns256, "", 0},
      {exitingEntry, "", 0},
      {padPainterEntry, "4 SELECT", kSelectStatus},
      {padPainterEntry, "4 START", 0},
  };
  // One data folder serves every case; none of these entries writes there.
  TempDataDir data;
  for (const auto& c : cases)
    EXPECT_EQ(
        runHeadless({.dataDir = data.path().string(), .inputScript = c.script}, c.entry).status,
        c.status)
        << c.script;
}

TEST(HeadlessExit, TheExitUnwindsTheGamesStack) {
  TempDataDir data;
  unwound = false;
  EXPECT_EQ(runHeadless({.dataDir = data.path().string()}, exitingEntry).status, 0);
  EXPECT_TRUE(unwound);
}

fs::path seenFolder;
int64_t seenSeed = 0;
// The starting values are the opposite of those expected, so passing checks show the entry
// overwrote them.
bool seenSound = true, seenTracing = false;

// The data root is found by going two folders up from Images/main.png. The second trace call, with
// an empty payload, comes three ticks later.
int inspectingEntry(int, char**) {
  seenFolder = readPath("Images/main.png").parent_path().parent_path();
  seenSeed = sceKernelLibcTime(nullptr);
  seenSound = rt::current().soundOutput();
  seenTracing = rt::current().tracing();
  rt::current().trace("\"op\":\"probe\",\"n\":1");
  sceKernelDelayThread(3 * rt::kTickUs);
  rt::current().trace("");
  return 0;
}

TEST(HeadlessRun, WorksInTheDataFolderAndKeepsTheTraceInMemory) {
  TempDataDir data;
  const fs::path before = fs::current_path();
  const auto result = runHeadless({.dataDir = data.path().string(), .seed = 1234}, inspectingEntry);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(seenFolder, data.path()) << "the game's files resolve in its folder";
  // The run works in the data folder without changing the test process's working directory.
  EXPECT_EQ(fs::current_path(), before);
  EXPECT_EQ(seenSeed, 1234);
  EXPECT_FALSE(seenSound);
  EXPECT_TRUE(seenTracing);
  // Each trace line is {"tick":N, followed by the payload and }; an empty payload leaves only the
  // tick.
  EXPECT_EQ(result.trace,
            (std::vector<std::string>{"{\"tick\":0,\"op\":\"probe\",\"n\":1}", "{\"tick\":3}"}));
  EXPECT_FALSE(rt::current().tracing()) << "the host's runtime is uninstalled after the run";
}

TEST(HeadlessRun, AMissingDataFolderIsRefused) {
  const auto result = runHeadless({.dataDir = "/no/such/folder"}, returnsFive);
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.error.find("/no/such/folder"), std::string::npos);
}

TEST(HeadlessRun, WithoutASeedTheSeedIsTheTime) {
  TempDataDir data;
  // No seed was given, so the seed must fall between the time read before the run and the time
  // read after it.
  const int64_t before = time(nullptr);
  runHeadless({.dataDir = data.path().string()}, inspectingEntry);
  EXPECT_GE(seenSeed, before);
  EXPECT_LE(seenSeed, time(nullptr));
}

// A display whose player presses F12 at every pump.
class F12Display final : public host::Display {
 public:
  void present(const uint32_t*) override {}
  // Every pump asks for a screenshot, so a single tick's wait makes exactly one attempt.
  Requests pump() override { return {.screenshot = true}; }
  rt::PadState devicePad() override { return {}; }
  void textInput(bool) override {}
  std::string typedText() override { return {}; }
  bool unfocused() const override { return false; }
  void waitForEvent(int) override {}
  bool fullscreen() const override { return false; }
  void setFullscreen(bool) override {}
  rt::Runtime::InputDevice inputDevice() const override { return {}; }
  std::string gamepadLabel(uint32_t) const override { return {}; }
};

// F12 where screenshots can't go: one line each, and the game plays on.
TEST(F12Screenshots, AFolderThatCannotBeUsedGivesALineAndPlaysOn) {
  TempDataDir data;
  data.write("file", "a file where the folder should be");
  // A directory link that points at itself, so any path through it fails with ELOOP.
  fs::create_directory_symlink(data / "loop", data / "loop");
  for (const fs::path& folder : {data / "loop", data / "file/screenshots", fs::path()}) {
    F12Display display;
    host::RuntimeSetup setup;
    setup.clock = std::make_unique<host::VirtualClock>();
    setup.display = &display;
    setup.screenshotFolder = folder;
    host::HostRuntime runtime(std::move(setup));
    testing::internal::CaptureStderr();
    // The failure must not throw out of the wait. The stderr captured for this one tick must be
    // exactly one line.
    EXPECT_NO_THROW(runtime.waitNextTick()) << folder;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("cannot save a screenshot"), std::string::npos) << err;
    EXPECT_FALSE(runtime.screenshotsSaved());
  }
}

}  // namespace
