// The system calls against a runtime that notes what it was asked.
#include <gtest/gtest.h>

#include <pspctrl.h>
#include <pspdebug.h>
#include <pspdisplay.h>
#include <pspkernel.h>
#include <psppower.h>
#include <psputils.h>
#include <runtime.h>

namespace {

struct Exited {};

// A fake runtime whose clock moves only when the calls under test wait or delay, with fields the
// tests set and read back.
class NotingRuntime final : public rt::Runtime {
 public:
  uint64_t now = 0;
  rt::PadState padNow;
  int waits = 0;

  uint64_t nowUs() override { return now; }
  void waitNextTick() override {
    ++waits;
    // Jumps to the start of the next tick. The tests expect a clock at 5 or at 100 to land on
    // kTickUs.
    now = (rt::tickAt(now) + 1) * rt::kTickUs;
    padNow.buttons |= PSP_CTRL_CIRCLE;  // the pad moves on with the tick
  }
  void delayUs(uint64_t us) override { now += us; }
  rt::PadState pad() override { return padNow; }
  void present(const uint32_t*) override {}
  bool soundOutput() override { return false; }
  int64_t seedTime() override { return 777; }
  bool tracing() override { return false; }
  void trace(std::string_view) override {}
  // Throwing instead of ending the process lets a test catch the exit as Exited.
  [[noreturn]] void exitGame() override { throw Exited{}; }
};

class SystemCalls : public testing::Test {
 protected:
  // Each test installs its own runtime and removes it afterwards, so no test sees a pointer left
  // by another.
  void SetUp() override { rt::install(&runtime); }
  void TearDown() override { rt::install(nullptr); }
  NotingRuntime runtime;
};

TEST_F(SystemCalls, BlockingReadWaitsForTheNextTickAndFillsEveryRecord) {
  runtime.now = 100;
  runtime.padNow = {PSP_CTRL_CROSS, 12, 250};
  SceCtrlData pads[3]{};
  // The read waits once and then fills all three records with the pad and time after the wait.
  // That is why the CIRCLE added by waitNextTick shows in every record and each stamp is kTickUs.
  EXPECT_EQ(sceCtrlReadBufferPositive(pads, 3), 3);
  EXPECT_EQ(runtime.waits, 1);
  for (const auto& p : pads) {
    EXPECT_EQ(p.Buttons, unsigned{PSP_CTRL_CROSS | PSP_CTRL_CIRCLE}) << "the next tick's pad";
    EXPECT_EQ(p.Lx, 12);
    EXPECT_EQ(p.Ly, 250);
    EXPECT_EQ(p.TimeStamp, rt::kTickUs);
  }
}

TEST_F(SystemCalls, PeekReturnsTheCurrentPadAtOnce) {
  runtime.now = 100;
  runtime.padNow = {PSP_CTRL_SQUARE, 0, 128};
  SceCtrlData pad{};
  // Peek neither waits nor moves the clock, so its stamp is the current 100.
  EXPECT_EQ(sceCtrlPeekBufferPositive(&pad, 1), 1);
  EXPECT_EQ(runtime.waits, 0);
  EXPECT_EQ(runtime.now, 100u);
  EXPECT_EQ(pad.Buttons, unsigned{PSP_CTRL_SQUARE});
  EXPECT_EQ(pad.Lx, 0);
  EXPECT_EQ(pad.TimeStamp, 100u);
}

TEST_F(SystemCalls, VblankWaitsAndDelayAddsItsLength) {
  runtime.now = 5;
  EXPECT_EQ(sceDisplayWaitVblankStart(), 0);
  EXPECT_EQ(runtime.now, rt::kTickUs);
  // The delay is added to the clock as given, with no rounding to ticks: kTickUs + 200000.
  EXPECT_EQ(sceKernelDelayThread(200000), 0);
  EXPECT_EQ(runtime.now, rt::kTickUs + 200000);
}

TEST_F(SystemCalls, SettingsAreAcceptedAndChangeNothing) {
  EXPECT_EQ(sceCtrlSetSamplingCycle(0), 0);
  EXPECT_EQ(sceCtrlSetSamplingMode(PSP_CTRL_MODE_ANALOG), 0);
  EXPECT_EQ(scePowerSetClockFrequency(333, 333, 166), 0);
  // None of these calls may touch the clock or the wait count.
  pspDebugScreenInit();
  EXPECT_EQ(runtime.now, 0u);
  EXPECT_EQ(runtime.waits, 0);
}

TEST_F(SystemCalls, TimeIsTheRuntimesSeedAndExitGoesToTheRuntime) {
  time_t t = 0;
  EXPECT_EQ(sceKernelLibcTime(&t), 777);
  EXPECT_EQ(t, 777);
  // A null pointer is accepted and the seed still comes back.
  EXPECT_EQ(sceKernelLibcTime(nullptr), 777);
  EXPECT_THROW(sceKernelExitGame(), Exited);
}

}  // namespace
