// The window without a display, on SDL's dummy video driver and a virtual gamepad: keyboard and
// gamepad mapping, the scale that fits, and the sleep while the window has no focus.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <pspctrl.h>

#include "exit_request.h"
#include "window.h"

namespace host {
namespace {

// Each test gets a Window at scale 1 on SDL's dummy video driver. The variables are set before
// Window::open and removed after the window is gone, so each test starts from the same
// environment.
class Devices : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The dummy window never has focus, and SDL ignores gamepads of a window without it.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    std::string error;
    window = Window::open({.scale = 1, .fullscreen = false}, error);
    ASSERT_TRUE(window) << error;
  }

  void TearDown() override {
    // The window is released before the variables go, while they still hold the values it was
    // opened with.
    window.reset();
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS");
  }

  void reopen(const WindowOptions& options) {
    // The old window is released before the new one opens, so only one exists at a time.
    window.reset();
    std::string error;
    window = Window::open(options, error);
    ASSERT_TRUE(window) << error;
  }

  // Pushes one key-down with no matching key-up and pumps it. The Requests returned are those of
  // this pump alone, and repeat marks it as a key-repeat event.
  Display::Requests press(SDL_Keycode key, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    SDL_PushEvent(&e);
    return window->pump();
  }

  void type(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // e was zero-filled and at most size - 1 bytes are copied, so the text always ends in a NUL.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    SDL_PushEvent(&e);
    window->pump();
  }

  // A gamepad with every button and axis, plugged in; its device index, or -1.
  static int attachVirtualPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // One mask bit per button below the SDL maximum, so every button the pad type defines is
    // present; the axis mask does the same for axes.
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = "test pad";
    return SDL_JoystickAttachVirtualEx(&desc);
  }

  std::unique_ptr<Window> window;
};

// No key-up is ever sent, yet the second sample must be empty: a key press shows in exactly one
// sample. SDLK_a and left Shift press nothing under the defaults.
TEST_F(Devices, EveryKeySetsItsOneButtonForAtLeastOneSample) {
  const std::pair<SDL_Keycode, unsigned> keys[] = {
      {SDLK_UP, PSP_CTRL_UP},
      {SDLK_DOWN, PSP_CTRL_DOWN},
      {SDLK_LEFT, PSP_CTRL_LEFT},
      {SDLK_RIGHT, PSP_CTRL_RIGHT},
      {SDLK_x, PSP_CTRL_CROSS},
      {SDLK_SPACE, PSP_CTRL_CROSS},
      {SDLK_RETURN, PSP_CTRL_CROSS},
      {SDLK_c, PSP_CTRL_CIRCLE},
      {SDLK_o, PSP_CTRL_CIRCLE},
      {SDLK_BACKSPACE, PSP_CTRL_CIRCLE},
      {SDLK_s, PSP_CTRL_SQUARE},
      {SDLK_r, PSP_CTRL_SQUARE},
      {SDLK_t, PSP_CTRL_TRIANGLE},
      {SDLK_TAB, PSP_CTRL_TRIANGLE},
      {SDLK_ESCAPE, PSP_CTRL_START},
      {SDLK_p, PSP_CTRL_START},
      {SDLK_RSHIFT, PSP_CTRL_SELECT},
      {SDLK_q, PSP_CTRL_LTRIGGER},
      {SDLK_e, PSP_CTRL_RTRIGGER},
      {SDLK_a, 0},
      {SDLK_LSHIFT, 0},
  };
  for (const auto& [key, button] : keys) {
    press(key);
    EXPECT_EQ(window->devicePad().buttons, button) << SDL_GetKeyName(key);
    EXPECT_EQ(window->devicePad().buttons, 0u) << "a tap shows once: " << SDL_GetKeyName(key);
  }
}

// F12 asks for a screenshot, and Alt+Enter neither closes the window nor counts as the Enter that
// means CROSS; only SDL_QUIT sets close.
TEST_F(Devices, WindowKeysAskTheHostAndPressNoButton) {
  EXPECT_TRUE(press(SDLK_F12).screenshot);
  EXPECT_FALSE(press(SDLK_F11).screenshot);
  EXPECT_FALSE(press(SDLK_RETURN, KMOD_LALT).close);
  EXPECT_EQ(window->devicePad().buttons, 0u) << "Alt+Enter toggles full screen, not CROSS";
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_TRUE(window->pump().close);
}

// Home and F1 ask for the home menu, and the plus and minus keys give one volume step each, all
// without a pad button. A key-repeat still steps the volume, F11 alternates the full-screen
// request between true and false, and remapping HOME to F2 takes it off the Home key.
TEST_F(Devices, HomeAndTheVolumeKeysAskTheHostAndPressNoButton) {
  const struct {
    SDL_Keycode key;
    bool home;
    int volume;
  } keys[] = {{SDLK_HOME, true, 0},      {SDLK_F1, true, 0},       {SDLK_EQUALS, false, 1},
              {SDLK_PLUS, false, 1},     {SDLK_KP_PLUS, false, 1}, {SDLK_MINUS, false, -1},
              {SDLK_KP_MINUS, false, -1}};
  for (const auto& k : keys) {
    const Display::Requests asked = press(k.key);
    EXPECT_EQ(asked.home, k.home) << SDL_GetKeyName(k.key);
    EXPECT_EQ(asked.volumeSteps, k.volume) << SDL_GetKeyName(k.key);
    EXPECT_EQ(window->devicePad().buttons, 0u) << SDL_GetKeyName(k.key);
  }
  EXPECT_EQ(press(SDLK_MINUS, KMOD_NONE, true).volumeSteps, -1) << "a held key goes on";
  EXPECT_EQ(press(SDLK_F11).fullscreen, std::optional<bool>(true)) << "remembered by the host";
  EXPECT_EQ(press(SDLK_F11).fullscreen, std::optional<bool>(false));

  std::vector<ControlsProblem> problems;
  window->useControls(parseControls("[keyboard]\nHOME = F2\n", problems));
  EXPECT_TRUE(press(SDLK_F2).home);
  EXPECT_FALSE(press(SDLK_HOME).home);
}

// In text mode the typed text holds the TEXTINPUT text, "\b" for each Backspace (the repeat too)
// and "\n" for Return but not its repeat: "Zo x!\b\b\n". The two-byte character in the input does
// not appear in it.
TEST_F(Devices, WhileTextInputIsOnTheTypingKeysTypeAndPressNoButton) {
  window->textInput(true);
  type("Zo\xc3\xab x!");
  press(SDLK_BACKSPACE);
  press(SDLK_BACKSPACE, KMOD_NONE, true);
  press(SDLK_x);
  press(SDLK_SPACE);
  press(SDLK_RETURN);
  press(SDLK_RETURN, KMOD_NONE, true);
  EXPECT_EQ(window->typedText(), "Zo x!\b\b\n");
  // Reading the typed text empties it.
  EXPECT_EQ(window->typedText(), "");
  EXPECT_EQ(window->devicePad().buttons, 0u);
  // The arrows would move a cursor over keys that nothing on the keyboard presses; + and - type.
  press(SDLK_UP);
  EXPECT_EQ(window->devicePad().buttons, 0u);
  EXPECT_EQ(press(SDLK_MINUS).volumeSteps, 0);
  EXPECT_EQ(press(SDLK_KP_PLUS).volumeSteps, 0);
  // Escape still reaches the game as START while typing.
  press(SDLK_ESCAPE);
  EXPECT_EQ(window->devicePad().buttons, unsigned{PSP_CTRL_START});

  // With text mode off, text events are dropped and Backspace is CIRCLE again.
  window->textInput(false);
  type("late");
  press(SDLK_BACKSPACE);
  EXPECT_EQ(window->typedText(), "");
  EXPECT_EQ(window->devicePad().buttons, unsigned{PSP_CTRL_CIRCLE});
}

TEST_F(Devices, AGamepadComesAndGoesWithItsButtonsAndStick) {
  // The pump after attaching lets the window take the new pad before any button is set.
  const int index = attachVirtualPad();
  ASSERT_GE(index, 0) << SDL_GetError();
  window->pump();  // plugged in
  SDL_Joystick* stick = SDL_JoystickOpen(index);
  ASSERT_TRUE(stick) << SDL_GetError();

  const std::pair<SDL_GameControllerButton, unsigned> buttons[] = {
      {SDL_CONTROLLER_BUTTON_A, PSP_CTRL_CROSS},
      {SDL_CONTROLLER_BUTTON_B, PSP_CTRL_CIRCLE},
      {SDL_CONTROLLER_BUTTON_X, PSP_CTRL_SQUARE},
      {SDL_CONTROLLER_BUTTON_Y, PSP_CTRL_TRIANGLE},
      {SDL_CONTROLLER_BUTTON_START, PSP_CTRL_START},
      {SDL_CONTROLLER_BUTTON_BACK, PSP_CTRL_SELECT},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PSP_CTRL_LTRIGGER},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PSP_CTRL_RTRIGGER},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, PSP_CTRL_UP},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PSP_CTRL_DOWN},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PSP_CTRL_LEFT},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PSP_CTRL_RIGHT},
  };
  // A held pad button shows in every sample while it is down, unlike a key, and clears once
  // released and pumped.
  for (const auto& [button, pad] : buttons) {
    SDL_JoystickSetVirtualButton(stick, button, 1);
    window->pump();
    EXPECT_EQ(window->devicePad().buttons, pad) << "held, button " << button;
    EXPECT_EQ(window->devicePad().buttons, pad) << "still held, button " << button;
    SDL_JoystickSetVirtualButton(stick, button, 0);
    window->pump();
    EXPECT_EQ(window->devicePad().buttons, 0u) << "released, button " << button;
  }

  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
  window->pump();
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 0);
  window->pump();
  // A press and release both pumped before sampling must still show once, so short taps are not
  // lost.
  EXPECT_EQ(window->devicePad().buttons, unsigned{PSP_CTRL_CROSS}) << "a tap between samples";

  const struct {
    Sint16 x, y;
    uint8_t lx, ly;
  } sticks[] = {{-32768, 32767, 0, 255}, {0, 0, 128, 128}, {32767, -32768, 255, 0}};
  for (const auto& s : sticks) {
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, s.x);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, s.y);
    window->pump();
    const rt::PadState pad = window->devicePad();
    EXPECT_EQ(pad.lx, s.lx) << s.x;
    EXPECT_EQ(pad.ly, s.ly) << s.y;
  }

  // The stick is pushed fully left and A held while the pad is unplugged; afterwards the stick
  // must read centred again.
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
  window->pump();
  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(index);
  window->pump();  // unplugged
  const rt::PadState unplugged = window->devicePad();
  EXPECT_EQ(unplugged.lx, 128) << "an unplugged pad leaves the stick centred";
  // One sample is spent before buttons are checked, so only the sample after the unplug's is
  // required to be empty.
  window->devicePad();
  EXPECT_EQ(window->devicePad().buttons, 0u);
}

// Guide asks for home and switches the reported input device from keyboard to gamepad. While Back
// is held, the right and left shoulders step the volume up and down and press no trigger.
TEST_F(Devices, OnAGamepadGuideIsHomeAndBackWithAShoulderIsTheVolume) {
  const int index = attachVirtualPad();
  ASSERT_GE(index, 0) << SDL_GetError();
  window->pump();
  SDL_Joystick* stick = SDL_JoystickOpen(index);
  ASSERT_TRUE(stick) << SDL_GetError();
  auto set = [&](SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(stick, button, down ? 1 : 0);
    return window->pump();
  };

  press(SDLK_a);
  EXPECT_EQ(window->inputDevice(), rt::Runtime::InputDevice::kKeyboard);
  EXPECT_TRUE(set(SDL_CONTROLLER_BUTTON_GUIDE, true).home);
  EXPECT_EQ(window->inputDevice(), rt::Runtime::InputDevice::kGamepad);
  EXPECT_EQ(window->devicePad().buttons, 0u) << "HOME is no button of the game's pad";
  set(SDL_CONTROLLER_BUTTON_GUIDE, false);

  set(SDL_CONTROLLER_BUTTON_BACK, true);
  EXPECT_EQ(set(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true).volumeSteps, 1);
  EXPECT_EQ(window->devicePad().buttons, unsigned{PSP_CTRL_SELECT}) << "no RTRIGGER meanwhile";
  set(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
  EXPECT_EQ(set(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true).volumeSteps, -1);
  set(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false);
  set(SDL_CONTROLLER_BUTTON_BACK, false);
  // This sample takes whatever the Back and shoulder presses left, so the next check sees the left
  // shoulder alone.
  window->devicePad();
  EXPECT_EQ(set(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true).volumeSteps, 0);
  EXPECT_EQ(window->devicePad().buttons, unsigned{PSP_CTRL_LTRIGGER}) << "alone, a shoulder";

  // The labels come from the window for the PSP buttons under its default pad bindings.
  EXPECT_EQ(window->gamepadLabel(PSP_CTRL_CROSS), "A");
  EXPECT_EQ(window->gamepadLabel(PSP_CTRL_SQUARE), "X");
  EXPECT_EQ(window->gamepadLabel(PSP_CTRL_START), "Start");
  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(index);
  window->pump();
}

TEST_F(Devices, ARemappedKeyPressesItsNewButtonOnly) {
  std::vector<ControlsProblem> problems;
  window->useControls(parseControls("[keyboard]\nCROSS = J\n", problems));
  press(SDLK_j);
  EXPECT_EQ(window->devicePad().buttons, unsigned{PSP_CTRL_CROSS});
  press(SDLK_x);
  EXPECT_EQ(window->devicePad().buttons, 0u);
}

TEST_F(Devices, AScaleLargerThanTheDisplayIsCutToTheLargestThatFits) {
  // The dummy display is 1024 x 768: twice 480 x 272 fits, three times doesn't.
  EXPECT_EQ(window->notice(), "");
  reopen({.scale = 2});
  // No notice while the scale fits; only the cut scale is reported, naming the display size and
  // the scale used.
  EXPECT_EQ(window->notice(), "");
  reopen({.scale = 16});
  EXPECT_EQ(window->notice(),
            "a window at --scale 16 does not fit the display (1024 x 768); using --scale 2");
}

// Focus events come from the window system; here they are pushed as it would send them.
void pushWindowEvent(SDL_WindowEventID event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  SDL_PushEvent(&e);
}

// Pushes the event that a window close sends, for the waker thread.
void pushQuit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}

// Builds a HostRuntime on the fixture's window with a real clock. Every call of the sleep callback
// is appended to sound, so a sleep and a wake read as {true, false}.
class Sleep : public Devices {
 protected:
  std::unique_ptr<HostRuntime> runtime(bool sleeps) {
    RuntimeSetup setup;
    setup.clock = std::make_unique<RealClock>();
    setup.display = window.get();
    setup.sleepsUnfocused = sleeps;
    setup.sleep = [this](bool asleep) { sound.push_back(asleep); };
    return std::make_unique<HostRuntime>(std::move(setup));
  }
  // Runs wake on its own thread after a while, then waits for the next tick.
  std::chrono::milliseconds waitTickWhile(HostRuntime& r, void (*wake)()) {
    // The waker sleeps kAsleep and then runs wake while this thread blocks in waitNextTick. The
    // time is taken before join, so it is how long the tick took, not how long the waker ran.
    const auto start = std::chrono::steady_clock::now();
    std::thread waker([wake] {
      std::this_thread::sleep_for(kAsleep);
      wake();
    });
    try {
      r.waitNextTick();
    } catch (const ExitRequest&) {
      ended = true;
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    waker.join();
    return std::chrono::duration_cast<std::chrono::milliseconds>(waited);
  }

  // Long enough to tell a tick held by the sleep from an ordinary one.
  static constexpr std::chrono::milliseconds kAsleep{300};
  std::vector<bool> sound;
  bool ended = false;
};

TEST_F(Sleep, WithoutFocusTheClockAndTheSoundHoldUntilItComesBack) {
  auto r = runtime(true);
  const uint64_t before = r->nowUs();
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  const auto slept = waitTickWhile(*r, [] { pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED); });
  EXPECT_GE(slept, kAsleep);
  // On a busy machine the clock runs a while before the sleep and after it; most of the sleep
  // must not count.
  const auto counted = std::chrono::microseconds(r->nowUs() - before);
  // Only a third of the sleep may pass on the clock: with slept at 310 ms, the count must stay
  // below 310 - 200 = 110 ms.
  EXPECT_LT(counted, slept - kAsleep * 2 / 3) << "the clock went on while asleep";
  EXPECT_EQ(sound, (std::vector<bool>{true, false}));
  EXPECT_FALSE(ended);
}

// The quit arrives while asleep: the tick throws ExitRequest, and the sound is woken before that.
TEST_F(Sleep, ClosingTheWindowWhileAsleepEndsTheRun) {
  auto r = runtime(true);
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  waitTickWhile(*r, pushQuit);
  EXPECT_TRUE(ended);
  EXPECT_EQ(sound, (std::vector<bool>{true, false})) << "the sound is let go before the end";
}

// With sleeping off, the tick returns before the waker's 300 ms, and the sleep callback never
// runs.
TEST_F(Sleep, NoSleepPlaysOnWithoutFocus) {
  auto r = runtime(false);
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  const auto waited = waitTickWhile(*r, [] {});
  EXPECT_LT(waited, kAsleep);
  EXPECT_TRUE(sound.empty());
}

}  // namespace
}  // namespace host
