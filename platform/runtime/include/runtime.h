// What the kits need from the program that hosts them: the clock, the pad, the display, the
// frame trace and the way out. host/ implements it; the game never sees it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

inline constexpr int kScreenWidth = 480;
inline constexpr int kScreenHeight = 272;
// Tick n starts at n * kTickUs microseconds; the vertical blank comes once a tick.
inline constexpr uint64_t kTickUs = 16667;

inline constexpr uint64_t tickAt(uint64_t us) {
  return us / kTickUs;
}

struct PadState {
  uint32_t buttons = 0;
  uint8_t lx = 128;
  uint8_t ly = 128;
  bool operator==(const PadState&) const = default;
};

class Runtime {
 public:
  virtual ~Runtime() = default;

  // Microseconds since the program started: the real clock in a window, a virtual one headless.
  virtual uint64_t nowUs() = 0;
  // Returns at the start of the next tick (vertical blank, blocking pad read).
  // waitNextTick, delayUs and exitGame may end the run by unwinding the caller's stack (the host
  // throws its own type there), so no function that calls them may be noexcept.
  virtual void waitNextTick() = 0;
  // Moves the clock on by us microseconds.
  virtual void delayUs(uint64_t us) = 0;
  // The pad of the current tick.
  virtual PadState pad() = 0;
  // Shows a finished frame: kScreenWidth * kScreenHeight pixels, premultiplied 0xAARRGGBB.
  virtual void present(const uint32_t* pixels) = 0;
  // False when sound must not reach a device (--mute, --headless); the kits run the same.
  virtual bool soundOutput() = 0;
  // Seconds the game uses to seed its random generator: the time, or the host's --seed.
  virtual int64_t seedTime() = 0;
  // True when a frame trace is being kept, so the kits can skip formatting otherwise.
  virtual bool tracing() = 0;
  // One trace record; fields is the body of a JSON object without braces and without the tick,
  // e.g. "\"op\":\"swap\"". The runtime adds the tick and writes the line.
  virtual void trace(std::string_view fields) = 0;
  // Ends the program as a system exit request does (exit status 0). Never returns.
  [[noreturn]] virtual void exitGame() = 0;

  // Text typed on a real keyboard, asked for only while the on-screen keyboard is up: between
  // textInput(true) and textInput(false) the keys that type are text, not pad buttons.
  virtual void textInput(bool on) { (void)on; }
  // What was typed since the last call, at most once a tick: printable ASCII characters, '\b'
  // for Backspace and '\n' for Enter. A runtime without a keyboard types nothing.
  virtual std::string typedText() { return {}; }
  // The device the player used last, for hints that name its keys. A script plays the handheld's
  // own pad.
  enum class InputDevice { kHandheld, kKeyboard, kGamepad };
  virtual InputDevice inputDevice() { return InputDevice::kHandheld; }
  // For hints: what the gamepad's own face calls the button that presses pad button `button`
  // ("A", "Start"), empty when no gamepad button presses it.
  virtual std::string gamepadLabel(uint32_t button) {
    (void)button;
    return {};
  }
};

// What typedText() holds: printable ASCII characters, Backspace and Enter.
inline constexpr char kTypedBackspace = '\b';
inline constexpr char kTypedEnter = '\n';
constexpr bool typedPrintable(char c) {
  return c >= ' ' && c <= '~';
}

// The runtime the kits use. Until a host installs one, a minimal virtual one stands in:
// a clock that moves only by waits and delays, an idle pad, no display, no trace.
Runtime& current();
// Installs r (not owned), or the stand-in again for nullptr.
void install(Runtime* r);

// Escapes text for a JSON string (quotes, backslash, control characters).
std::string jsonEscape(std::string_view text);
// 0xAABBGGRR as 8 lower-case hex digits, the trace's colour form.
std::string hexColor(uint32_t color);
// The shortest text that reads back as value, in the fixed or the exponent form, whichever is
// shorter (as std::to_chars gives it); "null" when value is not finite.
std::string jsonNumber(float value);

}  // namespace rt
