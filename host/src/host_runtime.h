// The runtime the host installs for the kits: one class for window and headless runs, which
// differ only in their clock, their display and where the pad comes from.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <runtime.h>

#include "clock.h"
#include "host.h"
#include "input_script.h"
#include "line_sink.h"
#include "system_ui/system_ui.h"

namespace host {

// What a window gives the runtime; a headless run has none.
class Display {
 public:
  struct Requests {
    bool close = false;                // the window was closed
    bool screenshot = false;           // the player asked for a screenshot (F12)
    bool home = false;                 // HOME was pressed
    int volumeSteps = 0;               // + and - presses, + counting up
    std::optional<bool> fullscreen{};  // the player turned full screen on or off (F11)
    std::optional<int> scale{};        // the player resized the window to this whole scale
  };
  virtual ~Display() = default;
  virtual void present(const uint32_t* pixels) = 0;
  // Handles the pending window and device events; says what the player asked for meanwhile.
  virtual Requests pump() = 0;
  // Keyboard and gamepads as they stand now.
  virtual rt::PadState devicePad() = 0;
  // While on, the keys that type give text rather than pad buttons.
  virtual void textInput(bool on) = 0;
  // Typed since the last call (see rt::Runtime::typedText).
  virtual std::string typedText() = 0;
  // True from the moment the window loses the focus until it has it again.
  virtual bool unfocused() const = 0;
  // Returns when an event is waiting to be pumped, or after ms milliseconds.
  virtual void waitForEvent(int ms) = 0;
  virtual bool fullscreen() const = 0;
  virtual void setFullscreen(bool on) = 0;
  // What the player used last, and the gamepad's name for what presses a pad button.
  virtual rt::Runtime::InputDevice inputDevice() const = 0;
  virtual std::string gamepadLabel(uint32_t button) const = 0;
};

struct RuntimeSetup {
  std::unique_ptr<Clock> clock;
  Display* display = nullptr;         // not owned; null when headless
  std::optional<InputScript> script;  // else the display's devices, or an idle pad
  std::optional<int64_t> seed;
  bool soundOutput = false;
  std::optional<uint64_t> ticks;
  std::vector<Screenshot> screenshots;     // absolute paths
  std::filesystem::path screenshotFolder;  // where F12 saves; empty: nowhere (no save folder)
  std::function<bool()> exitSignalled;     // may be empty
  // While the display is unfocused the run sleeps: the clock stands still at the next wait, and
  // sleep(true) and sleep(false) tell the sound to hold and to go on.
  bool sleepsUnfocused = false;
  std::function<void(bool asleep)> sleep;  // may be empty
  LineSink* trace = nullptr;               // not owned
  LineSink* record = nullptr;              // not owned
  // The host's own screens (the HOME menu, the volume bar); not owned, may be null.
  SystemUi* ui = nullptr;
};

class HostRuntime final : public rt::Runtime {
 public:
  explicit HostRuntime(RuntimeSetup setup);

  uint64_t nowUs() override { return clock_->now(); }
  void waitNextTick() override { moveTo((rt::tickAt(nowUs()) + 1) * rt::kTickUs); }
  void delayUs(uint64_t us) override { moveTo(nowUs() + us); }
  rt::PadState pad() override;
  void present(const uint32_t* pixels) override;
  bool soundOutput() override { return setup_.soundOutput; }
  int64_t seedTime() override;
  bool tracing() override { return setup_.trace != nullptr; }
  void trace(std::string_view fields) override;
  [[noreturn]] void exitGame() override;
  void textInput(bool on) override;
  std::string typedText() override;
  InputDevice inputDevice() override;
  std::string gamepadLabel(uint32_t button) override;

  // The checks of the starting tick, before the entry runs: a screenshot or --ticks at tick 0.
  void start() { checkpoint(); }
  void flush();
  // The run is over: the recording gets a last line at the tick the run ended, so that a replay
  // ends there too, the trace and the recording are flushed, and each screenshot whose tick was
  // never reached gets a line.
  void finish();
  // False once a screenshot could not be saved or its tick never came (each said so on stderr).
  bool screenshotsSaved() const { return screenshotsSaved_; }

 private:
  void moveTo(uint64_t target);
  // Runs whenever the clock moves: window events, due screenshots, then the ways out.
  void checkpoint();
  void handle(const Display::Requests& requests);
  void sleepWhileUnfocused();
  // The game's clock and sound stand still (true) or go on from where they stood (false).
  void standStill(bool still);
  std::optional<uint64_t> nextHomeTick() const;
  void openHomeWhenDue();
  void playHomeMenu();
  void replayHomeMenu();
  bool pressInMenu(const std::vector<MenuKey>& keys, HomePause& pause);
  // Acts on what a menu key did; true when the game is to end.
  bool follow(HomeMenu::Outcome outcome);
  void recordPause(const HomePause& pause);
  // Shows the game's frame, with the host's screens over it while they show.
  void show();
  bool signalled() const { return setup_.exitSignalled && setup_.exitSignalled(); }
  void takeDueScreenshots(uint64_t tick);
  bool saveFrame(const std::vector<uint32_t>& pixels, const std::filesystem::path& file);
  void screenshotFailed(const std::string& why);
  void record(const std::string& line, uint64_t tick);
  void saveDatedScreenshot();
  bool keepsFrame() const;

  RuntimeSetup setup_;
  Clock* clock_;
  size_t nextScreenshot_ = 0;
  std::vector<uint32_t> frame_;  // the frame on display; black before the first
  bool closeRequested_ = false;
  std::optional<uint64_t> sampledTick_;
  rt::PadState sample_;
  rt::PadState recorded_;
  std::optional<uint64_t> lastRecordedTick_;
  bool screenshotsSaved_ = true;
  std::optional<uint64_t> typedTick_;
  size_t nextText_ = 0;               // the script's first text not yet typed
  std::optional<uint64_t> homeTick_;  // HOME was pressed: the menu opens as this tick starts
  size_t nextPause_ = 0;              // the script's first HOME menu not yet opened
  bool typing_ = false;               // the game asked for typed text
  // Buttons held as the menu closed, kept from the game until they are let go: no new presses.
  uint32_t heldOverMenu_ = 0;
  std::vector<uint32_t> shown_;  // the frame with the host's screens over it
  bool overlayShown_ = false;
};

}  // namespace host
