// The HOME menu in the runtime: with a fake display and the virtual clock it pauses the game on
// its frame and gives it back with nothing new pressed; in a script it replays at the same wait
// of the game, and a run with a pause traces as the same run without it.
#include <gtest/gtest.h>

#include <aalib_host.h>
#include <ge_host.h>
#include <pspctrl.h>

#include <deque>

#include "exit_request.h"
#include "host.h"
#include "host_runtime.h"
#include "temp_data_dir.h"
#include "test_entry.h"

namespace host {
namespace {

constexpr size_t kPixels = size_t{rt::kScreenWidth} * rt::kScreenHeight;

// Hands out one scripted answer a call; the last pad stays held.
class FakeDisplay final : public Display {
 public:
  std::deque<Requests> requests;
  std::deque<rt::PadState> pads{{}};
  std::vector<std::vector<uint32_t>> shown;
  std::vector<bool> typing;
  bool fullscreenOn = false;

  void present(const uint32_t* pixels) override { shown.emplace_back(pixels, pixels + kPixels); }
  Requests pump() override {
    if (requests.empty()) {
      // A menu the test forgot to close would hold the test for ever: it ends as a closed window.
      return {.close = ++idle_ > kIdleLimit};
    }
    Requests next = requests.front();
    requests.pop_front();
    return next;
  }
  rt::PadState devicePad() override {
    const rt::PadState pad = pads.front();
    if (pads.size() > 1) pads.pop_front();
    return pad;
  }
  void textInput(bool on) override { typing.push_back(on); }
  std::string typedText() override { return {}; }
  bool unfocused() const override { return false; }
  void waitForEvent(int) override {}
  bool fullscreen() const override { return fullscreenOn; }
  void setFullscreen(bool on) override { fullscreenOn = on; }
  rt::Runtime::InputDevice inputDevice() const override {
    return rt::Runtime::InputDevice::kKeyboard;
  }
  std::string gamepadLabel(uint32_t) const override { return {}; }

 private:
  static constexpr int kIdleLimit = 1000;
  int idle_ = 0;
};

rt::PadState holding(uint32_t buttons) {
  return {.buttons = buttons};
}

class HomePause : public testing::Test {
 protected:
  void TearDown() override {
    geShutdown();
    aalibShutdown();
  }

  HostRuntime& start(FakeDisplay* display, std::optional<InputScript> script = {}) {
    RuntimeSetup setup;
    setup.clock = std::make_unique<VirtualClock>();
    setup.display = display;
    setup.script = std::move(script);
    setup.ui = &ui;
    setup.record = &record;
    setup.sleep = [this](bool still) {
      stillness.push_back(still);
      if (still) pausedAt.push_back(runtime->nowUs());
    };
    runtime = std::make_unique<HostRuntime>(std::move(setup));
    return *runtime;
  }

  // Waits tick after tick up to tick; true when the run was ended meanwhile.
  bool waitUntilTick(uint64_t tick) {
    try {
      while (rt::tickAt(runtime->nowUs()) < tick) runtime->waitNextTick();
    } catch (const ExitRequest&) {
      return true;
    }
    return false;
  }

  const std::vector<uint32_t> picture = std::vector<uint32_t>(kPixels, 0xff808080);
  SystemUi ui{defaultControls(), {}, {}};
  std::vector<std::string> recorded;
  MemoryLines record{recorded};
  std::vector<bool> stillness;
  std::vector<uint64_t> pausedAt;
  std::unique_ptr<HostRuntime> runtime;
};

TEST_F(HomePause, TheGameStandsStillAndResumesOnItsFrameWithNoNewPress) {
  FakeDisplay display;
  HostRuntime& r = start(&display);
  r.present(picture.data());
  EXPECT_EQ(r.pad().buttons, 0u) << "the game's last sample before HOME";
  // HOME in tick 1 opens the menu as tick 2 starts; inside it DOWN, then CROSS on Controls,
  // then HOME with CROSS still held.
  display.requests = {{.home = true}, {}, {}, {}, {}, {}, {}, {.home = true}};
  display.pads = {{}, {}, {}, holding(PSP_CTRL_DOWN), {}, holding(PSP_CTRL_CROSS)};
  EXPECT_FALSE(waitUntilTick(3));

  EXPECT_EQ(pausedAt, std::vector<uint64_t>{2 * rt::kTickUs});
  EXPECT_EQ(stillness, (std::vector<bool>{true, false})) << "the sound holds and goes on";
  EXPECT_EQ(recorded, std::vector<std::string>{"2 home DOWN CROSS HOME"});
  ASSERT_GE(display.shown.size(), 3u);
  EXPECT_NE(display.shown[1], picture) << "the menu over the dimmed picture";
  EXPECT_EQ(display.shown.back(), picture) << "back on the same frame";

  display.pads = {
      holding(PSP_CTRL_CROSS), holding(PSP_CTRL_CROSS | PSP_CTRL_UP), {}, holding(PSP_CTRL_CROSS)};
  EXPECT_EQ(r.pad().buttons, 0u) << "CROSS, pressed in the menu, is no press for the game";
  r.waitNextTick();
  EXPECT_EQ(r.pad().buttons, unsigned{PSP_CTRL_UP}) << "a new button is";
  r.waitNextTick();
  EXPECT_EQ(r.pad().buttons, 0u);
  r.waitNextTick();
  EXPECT_EQ(r.pad().buttons, unsigned{PSP_CTRL_CROSS}) << "once let go, CROSS is the game's";
}

TEST_F(HomePause, OverTheNameKeyboardTheTypingKeysWorkTheMenu) {
  FakeDisplay display;
  HostRuntime& r = start(&display);
  r.textInput(true);
  display.requests = {{.home = true}, {}, {}, {.home = true}};
  EXPECT_FALSE(waitUntilTick(3));
  EXPECT_EQ(display.typing, (std::vector<bool>{true, false, true}));
}

TEST_F(HomePause, QuitGameAsksOnceMoreThenEndsTheRun) {
  FakeDisplay display;
  start(&display);
  display.requests = {{.home = true}};
  display.pads = {{}, {},
                  {}, holding(PSP_CTRL_UP),
                  {}, holding(PSP_CTRL_CROSS),
                  {}, holding(PSP_CTRL_UP),
                  {}, holding(PSP_CTRL_CROSS)};
  EXPECT_TRUE(waitUntilTick(10));
  EXPECT_EQ(recorded, std::vector<std::string>{"2 home UP CROSS UP CROSS"});
  EXPECT_EQ(stillness, (std::vector<bool>{true, false}));
}

TEST_F(HomePause, AScriptedMenuOpensAsItsTickStartsEvenInsideADelay) {
  ScriptError error;
  auto script = parseInputScript("5 home DOWN DOWN CROSS DOWN LEFT\n", error);
  ASSERT_TRUE(script) << error.what;
  HostRuntime& r = start(nullptr, std::move(script));
  r.delayUs(10 * rt::kTickUs);
  EXPECT_EQ(pausedAt, std::vector<uint64_t>{5 * rt::kTickUs});
  EXPECT_EQ(r.nowUs(), 10 * rt::kTickUs);
  EXPECT_EQ(ui.settings().volume.music, 9);
  EXPECT_FALSE(ui.menuOpen()) << "keys that leave it open close it as HOME does";
  EXPECT_EQ(recorded, std::vector<std::string>{"5 home DOWN DOWN CROSS DOWN LEFT"});
}

TEST_F(HomePause, AScriptedQuitEndsTheRunAtItsTick) {
  ScriptError error;
  auto script = parseInputScript("3 home UP CROSS UP\n3 home CROSS DOWN\n", error);
  ASSERT_TRUE(script) << error.what;
  start(nullptr, std::move(script));
  EXPECT_TRUE(waitUntilTick(10));
  EXPECT_EQ(rt::tickAt(runtime->nowUs()), 3u);
  EXPECT_EQ(recorded, std::vector<std::string>{"3 home UP CROSS UP CROSS"})
      << "lines of one tick are one menu; keys after it closed are left";
}

// The test game draws what it reads each tick: a trace shows whatever reached it.
TEST(HomeEndToEnd, APauseChangesNothingOfTheGameAndAQuitEndsWithStatusZero) {
  testsupport::TempDataDir data;
  const std::string play = "2 CROSS\n4\n6 CROSS lx=40\n9\n";
  auto run = [&](const std::string& script, bool recordIt = false) {
    return runHeadless(
        {.dataDir = data.path().string(), .inputScript = script, .ticks = 12, .record = recordIt},
        padPainterEntry);
  };
  const auto plain = run(play);
  const auto paused = run(play + "5 home DOWN CROSS CIRCLE DOWN CROSS RIGHT\n", true);
  ASSERT_EQ(paused.status, 0) << paused.error;
  EXPECT_EQ(paused.trace, plain.trace);

  std::string replay;
  for (const std::string& line : paused.recording) replay += line + "\n";
  EXPECT_NE(replay.find("5 home DOWN CROSS CIRCLE DOWN CROSS RIGHT\n"), std::string::npos)
      << replay;
  EXPECT_EQ(run(replay).trace, plain.trace);

  const auto quit = run(play + "5 home UP CROSS UP CROSS\n");
  EXPECT_EQ(quit.status, 0);
  ASSERT_FALSE(quit.trace.empty());
  EXPECT_EQ(quit.trace.back().find("{\"tick\":4,"), 0u) << quit.trace.back();
  EXPECT_LT(quit.trace.size(), plain.trace.size());
}

}  // namespace
}  // namespace host
