#include "window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <pspmoduleinfo.h>

// The game declares its module record; a test entry may not, and then the window has a plain name.
extern const SceModuleInfo module_info [[gnu::weak]];

namespace host {
namespace {

constexpr const char* kFallbackTitle = "Rotfall";
constexpr SDL_Keycode kScreenshotKey = SDLK_F12;
constexpr SDL_Keycode kFullscreenKey = SDLK_F11;

bool isEnter(SDL_Keycode key) {
  return key == SDLK_RETURN || key == SDLK_KP_ENTER;
}

bool isArrow(SDL_Keycode key) {
  return key == SDLK_UP || key == SDLK_DOWN || key == SDLK_LEFT || key == SDLK_RIGHT;
}

// + and - on the main keys (= is + unshifted on many layouts) and on the keypad.
int volumeStep(SDL_Keycode key) {
  if (key == SDLK_PLUS || key == SDLK_EQUALS || key == SDLK_KP_PLUS) return 1;
  if (key == SDLK_MINUS || key == SDLK_KP_MINUS) return -1;
  return 0;
}

// On a gamepad the volume is Back held with a shoulder: the right one louder, the left softer.
constexpr SDL_GameControllerButton kVolumeHold = SDL_CONTROLLER_BUTTON_BACK;
int volumeStep(SDL_GameControllerButton button) {
  if (button == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) return 1;
  if (button == SDL_CONTROLLER_BUTTON_LEFTSHOULDER) return -1;
  return 0;
}

// A stick pushed this far (of 32767) tells that the gamepad is in use.
constexpr Sint16 kStickInUse = 16000;

constexpr const char* kNoDisplay = "no display: set DISPLAY or WAYLAND_DISPLAY, or use --headless";
// SDL's stand-ins for a display: a window on them is seen by no one.
constexpr const char* kInvisibleDrivers[] = {"offscreen", "dummy"};

bool setInEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// The player chose a video driver: SDL takes it, whatever it is, and so does the window.
bool driverChosen() {
  return setInEnvironment("SDL_VIDEODRIVER");
}

bool displayInEnvironment() {
  return setInEnvironment("DISPLAY") || setInEnvironment("WAYLAND_DISPLAY");
}

bool invisibleDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  for (const char* name : kInvisibleDrivers)
    if (driver && std::strcmp(driver, name) == 0) return true;
  return false;
}

// The largest whole scale whose window fits the display's usable area (without panels).
int fittingScale(int wanted, std::string& notice) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return wanted;
  const int fits = std::max(1, std::min(usable.w / rt::kScreenWidth, usable.h / rt::kScreenHeight));
  if (wanted <= fits) return wanted;
  notice = "a window at --scale " + std::to_string(wanted) + " does not fit the display (" +
           std::to_string(usable.w) + " x " + std::to_string(usable.h) + "); using --scale " +
           std::to_string(fits);
  return fits;
}

// -32768..32767 to the pad's 0..255, 0 at the top and left as on SDL's axes.
uint8_t stickValue(Sint16 axis) {
  return static_cast<uint8_t>((axis + 32768) >> 8);
}

const char* windowTitle() {
  return &module_info != nullptr && module_info.name ? module_info.name : kFallbackTitle;
}

}  // namespace

bool Window::displayNamed(std::string& error) {
  // Without a display SDL would fall back to a window no one sees, and the game would run on.
  if (driverChosen() || displayInEnvironment()) return true;
  error = kNoDisplay;
  return false;
}

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string& error) {
  if (!displayNamed(error)) return nullptr;
  // The host handles SIGINT and SIGTERM itself, the same with a window as without.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError() + " (try --headless)";
    SDL_Quit();
    return nullptr;
  }
  auto w = std::make_unique<Window>();
  if (!driverChosen() && invisibleDriver()) {
    error =
        "cannot open a window on the display named by DISPLAY or WAYLAND_DISPLAY (try "
        "--headless)";
    return nullptr;  // ~Window quits SDL
  }
  if (!w->create(options, error)) return nullptr;  // ~Window releases what was made
  return w;
}

int Window::windowedScale() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_.get(), &w, &h);
  return std::max(1, std::min(w / rt::kScreenWidth, h / rt::kScreenHeight));
}

bool Window::create(const WindowOptions& options, std::string& error) {
  const int scale = fittingScale(options.scale, notice_);
  scale_ = scale;
  // Made hidden, and shown once the X11 watch is in place: another client can take the window
  // away as soon as it is on the screen. The watch starts after the renderer, which may make the
  // window again for its GL visual.
  window_.reset(SDL_CreateWindow(windowTitle(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 rt::kScreenWidth * scale, rt::kScreenHeight * scale,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN));
  if (window_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
  if (renderer_)
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, rt::kScreenWidth,
                                     rt::kScreenHeight));
  if (!texture_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  x11_ = X11Window::start(window_.get());
  // Below 1x integer scaling has nothing to offer, so the window doesn't go smaller.
  SDL_SetWindowMinimumSize(window_.get(), rt::kScreenWidth, rt::kScreenHeight);
  SDL_RenderSetLogicalSize(renderer_.get(), rt::kScreenWidth, rt::kScreenHeight);
  SDL_RenderSetIntegerScale(renderer_.get(), SDL_TRUE);
  // The frame is opaque after a clear; drawing it without blending shows it over black.
  SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE);
  // SDL starts with text input on; the game asks for it only while its keyboard is up.
  SDL_StopTextInput();
  const std::vector<uint32_t> black(static_cast<size_t>(rt::kScreenWidth) * rt::kScreenHeight,
                                    0xff000000u);
  SDL_ShowWindow(window_.get());
  present(black.data());
  if (options.fullscreen) setFullscreen(true);
  return true;
}

Window::~Window() {
  controllers_.clear();
  if (x11_ && x11_->windowGone()) {
    // SDL would hide a window the server no longer has before destroying it, and wait for ever
    // for the server to say it is hidden. The process is ending: it takes them with it.
    (void)texture_.release();
    (void)renderer_.release();
    (void)window_.release();
    return;
  }
  texture_.reset();
  renderer_.reset();
  window_.reset();
  SDL_Quit();
  x11_.reset();
}

void Window::present(const uint32_t* pixels) {
  SDL_UpdateTexture(texture_.get(), nullptr, pixels, rt::kScreenWidth * sizeof(uint32_t));
  redraw();
}

void Window::redraw() {
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
  SDL_RenderPresent(renderer_.get());
}

void Window::setFullscreen(bool on) {
  fullscreen_ = on;
  if (!x11_ || x11_->managerDoesFullscreen()) {
    SDL_SetWindowFullscreen(window_.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  } else if (on) {
    // Without a window manager to ask, the window covers the display itself, without borders.
    SDL_GetWindowPosition(window_.get(), &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_.get(), &windowed_.w, &windowed_.h);
    SDL_Rect display{};
    SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_.get())), &display);
    SDL_SetWindowBordered(window_.get(), SDL_FALSE);
    SDL_SetWindowPosition(window_.get(), display.x, display.y);
    SDL_SetWindowSize(window_.get(), display.w, display.h);
  } else {
    SDL_SetWindowBordered(window_.get(), SDL_TRUE);
    SDL_SetWindowSize(window_.get(), windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_.get(), windowed_.x, windowed_.y);
  }
  redraw();
}

Display::Requests Window::pump() {
  Requests requests;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        requests.close = true;
        break;
      case SDL_WINDOWEVENT:
        onWindowEvent(e.window, requests);
        break;
      case SDL_SYSWMEVENT:
        if (x11_) x11_->see(*e.syswm.msg);
        break;
      case SDL_KEYDOWN:
        onKeyDown(e.key, requests);
        break;
      case SDL_TEXTINPUT:
        onText(e.text.text);
        break;
      case SDL_CONTROLLERDEVICEADDED:
        addController(e.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        controllers_.erase(e.cdevice.which);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
        onButtonDown(e.cbutton, requests);
        break;
      case SDL_CONTROLLERAXISMOTION:
        if (std::abs(e.caxis.value) >= kStickInUse) device_ = rt::Runtime::InputDevice::kGamepad;
        break;
      default:
        break;
    }
  }
  if (x11_ && x11_->windowGone()) requests.close = true;
  return requests;
}

void Window::onWindowEvent(const SDL_WindowEvent& event, Requests& requests) {
  switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED:
      redraw();
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      redraw();
      // Remembered as the player left it; a full screen is no window size.
      if (!fullscreen_ && windowedScale() != scale_) requests.scale = scale_ = windowedScale();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      unfocused_ = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      unfocused_ = false;
      break;
    case SDL_WINDOWEVENT_CLOSE:
      requests.close = true;
      break;
    default:
      break;
  }
}

void Window::waitForEvent(int ms) {
  SDL_WaitEventTimeout(nullptr, ms);
}

void Window::onKeyDown(const SDL_KeyboardEvent& key, Requests& requests) {
  const SDL_Keycode code = key.keysym.sym;
  const bool altEnter = isEnter(code) && (key.keysym.mod & KMOD_ALT);
  device_ = rt::Runtime::InputDevice::kKeyboard;
  // Backspace repeats while held, as in any text field, and so do the volume keys.
  if (typing_ && code == SDLK_BACKSPACE) typed_ += rt::kTypedBackspace;
  if (typing_ && isEnter(code) && !altEnter && !key.repeat) typed_ += rt::kTypedEnter;
  if (!typedKey(code)) requests.volumeSteps += volumeStep(code);
  if (key.repeat) return;
  if (code == kFullscreenKey || altEnter) {
    setFullscreen(!fullscreen_);
    requests.fullscreen = fullscreen_;
  } else if (code == kScreenshotKey) {
    requests.screenshot = true;
  } else if (!typedKey(code)) {
    for (const KeyBinding& k : controls_.keys) {
      if (k.key == code) press(k.button, requests);
    }
  }
}

// HOME is the host's own button: it asks for the menu and never reaches the game's pad.
void Window::press(uint32_t button, Requests& requests) {
  if (button == kHomeButton) {
    requests.home = true;
  } else {
    tapped_ |= button;
  }
}

void Window::onButtonDown(const SDL_ControllerButtonEvent& button, Requests& requests) {
  device_ = rt::Runtime::InputDevice::kGamepad;
  const auto pressed = static_cast<SDL_GameControllerButton>(button.button);
  if (const int step = volumeStep(pressed); step != 0 && backHeld(button.which)) {
    requests.volumeSteps += step;
    return;
  }
  for (const PadBinding& b : controls_.padButtons) {
    if (b.button == pressed) press(b.pad, requests);
  }
}

bool Window::backHeld(SDL_JoystickID id) const {
  const auto found = controllers_.find(id);
  return found != controllers_.end() &&
         SDL_GameControllerGetButton(found->second.get(), kVolumeHold);
}

// While text input is on, the keys that type or edit text press no button; nor do the arrows,
// which would move a cursor over keys that nothing on the keyboard presses.
bool Window::typedKey(SDL_Keycode key) const {
  const bool character = key >= ' ' && key <= '~';
  const bool keypadCharacter = volumeStep(key) != 0;
  return typing_ &&
         (character || keypadCharacter || isEnter(key) || key == SDLK_BACKSPACE || isArrow(key));
}

void Window::onText(const char* utf8) {
  if (!typing_) return;
  // The name is kept as printable ASCII: other characters (every byte of a multi-byte one) are
  // left out.
  for (const char* c = utf8; *c != '\0'; ++c) {
    if (rt::typedPrintable(*c)) typed_ += *c;
  }
}

void Window::textInput(bool on) {
  if (on == typing_) return;
  typing_ = on;
  typed_.clear();
  if (on) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

std::string Window::typedText() {
  return std::exchange(typed_, {});
}

void Window::addController(int deviceIndex) {
  ControllerPtr controller(SDL_GameControllerOpen(deviceIndex));
  if (!controller) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller.get()));
  controllers_[id] = std::move(controller);
}

uint32_t Window::keyboardButtons() const {
  const Uint8* state = SDL_GetKeyboardState(nullptr);
  const bool alt = SDL_GetModState() & KMOD_ALT;
  uint32_t buttons = 0;
  for (const KeyBinding& k : controls_.keys) {
    if ((alt && isEnter(k.key)) || typedKey(k.key)) continue;
    if (state[SDL_GetScancodeFromKey(k.key)]) buttons |= k.button;
  }
  return buttons & ~kHomeButton;
}

uint32_t Window::controllerButtons() const {
  uint32_t buttons = 0;
  for (const auto& [id, c] : controllers_) {
    // The shoulders step the volume while Back is held: they press nothing then.
    const bool volume = SDL_GameControllerGetButton(c.get(), kVolumeHold);
    for (const PadBinding& b : controls_.padButtons) {
      if (volume && volumeStep(b.button) != 0) continue;
      if (SDL_GameControllerGetButton(c.get(), b.button)) buttons |= b.pad;
    }
  }
  return buttons & ~kHomeButton;
}

std::string Window::gamepadLabel(uint32_t button) const {
  for (const PadBinding& b : controls_.padButtons)
    if (b.pad == button) return gamepadButtonLabel(b.button);
  return {};
}

void Window::readStick(rt::PadState& pad) const {
  // With several gamepads, the stick pushed furthest wins.
  int furthest = -1;
  for (const auto& [id, c] : controllers_) {
    const uint8_t x = stickValue(SDL_GameControllerGetAxis(c.get(), SDL_CONTROLLER_AXIS_LEFTX));
    const uint8_t y = stickValue(SDL_GameControllerGetAxis(c.get(), SDL_CONTROLLER_AXIS_LEFTY));
    const int distance = std::abs(x - 128) + std::abs(y - 128);
    if (distance > furthest) {
      furthest = distance;
      pad.lx = x;
      pad.ly = y;
    }
  }
}

rt::PadState Window::devicePad() {
  rt::PadState pad;
  // A press shorter than a frame still shows in one sample.
  pad.buttons = keyboardButtons() | controllerButtons() | tapped_;
  tapped_ = 0;
  readStick(pad);
  return pad;
}

}  // namespace host
