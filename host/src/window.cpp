#include "window.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <pspctrl.h>
#include <pspmoduleinfo.h>

// The game declares its module record; a test entry may not, and then the window has a plain name.
extern const SceModuleInfo module_info [[gnu::weak]];

namespace host {
namespace {

constexpr const char* kFallbackTitle = "Rotfall";
constexpr SDL_Keycode kScreenshotKey = SDLK_F12;
constexpr SDL_Keycode kFullscreenKey = SDLK_F11;

struct KeyBinding {
  SDL_Keycode key;
  uint32_t button;
};

// Letters follow the keyboard's layout (the key that shows an X is CROSS), as players read them.
constexpr KeyBinding kKeys[] = {
    {SDLK_UP, PSP_CTRL_UP},         {SDLK_DOWN, PSP_CTRL_DOWN},
    {SDLK_LEFT, PSP_CTRL_LEFT},     {SDLK_RIGHT, PSP_CTRL_RIGHT},
    {SDLK_x, PSP_CTRL_CROSS},       {SDLK_SPACE, PSP_CTRL_CROSS},
    {SDLK_RETURN, PSP_CTRL_CROSS},  {SDLK_KP_ENTER, PSP_CTRL_CROSS},
    {SDLK_c, PSP_CTRL_CIRCLE},      {SDLK_BACKSPACE, PSP_CTRL_CIRCLE},
    {SDLK_s, PSP_CTRL_SQUARE},      {SDLK_r, PSP_CTRL_SQUARE},
    {SDLK_t, PSP_CTRL_TRIANGLE},    {SDLK_TAB, PSP_CTRL_TRIANGLE},
    {SDLK_ESCAPE, PSP_CTRL_START},  {SDLK_p, PSP_CTRL_START},
    {SDLK_RSHIFT, PSP_CTRL_SELECT}, {SDLK_q, PSP_CTRL_LTRIGGER},
    {SDLK_e, PSP_CTRL_RTRIGGER},
};

struct PadBinding {
  SDL_GameControllerButton button;
  uint32_t pad;
};

constexpr PadBinding kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PSP_CTRL_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PSP_CTRL_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PSP_CTRL_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PSP_CTRL_RIGHT},
    {SDL_CONTROLLER_BUTTON_A, PSP_CTRL_CROSS},
    {SDL_CONTROLLER_BUTTON_B, PSP_CTRL_CIRCLE},
    {SDL_CONTROLLER_BUTTON_X, PSP_CTRL_SQUARE},
    {SDL_CONTROLLER_BUTTON_Y, PSP_CTRL_TRIANGLE},
    {SDL_CONTROLLER_BUTTON_START, PSP_CTRL_START},
    {SDL_CONTROLLER_BUTTON_BACK, PSP_CTRL_SELECT},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PSP_CTRL_LTRIGGER},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PSP_CTRL_RTRIGGER},
};

bool isEnter(SDL_Keycode key) {
  return key == SDLK_RETURN || key == SDLK_KP_ENTER;
}

// What the runtime's typed text holds besides characters.
constexpr char kBackspace = '\b';
constexpr char kEnter = '\n';

bool printable(char c) {
  return c >= ' ' && c <= '~';
}

uint32_t buttonOfKey(SDL_Keycode key) {
  for (const auto& k : kKeys)
    if (k.key == key) return k.button;
  return 0;
}

uint32_t buttonOfPad(uint8_t button) {
  for (const auto& b : kPadButtons)
    if (b.button == button) return b.pad;
  return 0;
}

// -32768..32767 to the pad's 0..255, 0 at the top and left as on SDL's axes.
uint8_t stickValue(Sint16 axis) {
  return static_cast<uint8_t>((axis + 32768) >> 8);
}

const char* windowTitle() {
  return &module_info != nullptr && module_info.name ? module_info.name : kFallbackTitle;
}

}  // namespace

std::unique_ptr<Window> Window::open(const WindowOptions& options, std::string& error) {
  // The host handles SIGINT and SIGTERM itself, the same with a window as without.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError() + " (try --headless)";
    SDL_Quit();
    return nullptr;
  }
  auto w = std::make_unique<Window>();
  const Uint32 flags =
      SDL_WINDOW_RESIZABLE | (options.fullscreen ? Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP} : 0u);
  w->window_.reset(SDL_CreateWindow(windowTitle(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    rt::kScreenWidth * options.scale,
                                    rt::kScreenHeight * options.scale, flags));
  if (w->window_) w->renderer_.reset(SDL_CreateRenderer(w->window_.get(), -1, 0));
  if (w->renderer_)
    w->texture_.reset(SDL_CreateTexture(w->renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_STREAMING, rt::kScreenWidth,
                                        rt::kScreenHeight));
  if (!w->texture_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;  // ~Window releases what was made and quits SDL
  }
  // Below 1x integer scaling has nothing to offer, so the window doesn't go smaller.
  SDL_SetWindowMinimumSize(w->window_.get(), rt::kScreenWidth, rt::kScreenHeight);
  SDL_RenderSetLogicalSize(w->renderer_.get(), rt::kScreenWidth, rt::kScreenHeight);
  SDL_RenderSetIntegerScale(w->renderer_.get(), SDL_TRUE);
  // The frame is opaque after a clear; drawing it without blending shows it over black.
  SDL_SetTextureBlendMode(w->texture_.get(), SDL_BLENDMODE_NONE);
  // SDL starts with text input on; the game asks for it only while its keyboard is up.
  SDL_StopTextInput();
  const std::vector<uint32_t> black(static_cast<size_t>(rt::kScreenWidth) * rt::kScreenHeight,
                                    0xff000000u);
  w->present(black.data());
  return w;
}

Window::~Window() {
  controllers_.clear();
  texture_.reset();
  renderer_.reset();
  window_.reset();
  SDL_Quit();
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

void Window::toggleFullscreen() {
  const bool full = SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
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
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          redraw();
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
        tapped_ |= buttonOfPad(e.cbutton.button);
        break;
      default:
        break;
    }
  }
  return requests;
}

void Window::onKeyDown(const SDL_KeyboardEvent& key, Requests& requests) {
  const SDL_Keycode code = key.keysym.sym;
  const bool altEnter = isEnter(code) && (key.keysym.mod & KMOD_ALT);
  // Backspace repeats while held, as in any text field.
  if (typing_ && code == SDLK_BACKSPACE) typed_ += kBackspace;
  if (typing_ && isEnter(code) && !altEnter && !key.repeat) typed_ += kEnter;
  if (key.repeat) return;
  if (code == kFullscreenKey || altEnter) {
    toggleFullscreen();
  } else if (code == kScreenshotKey) {
    requests.screenshot = true;
  } else if (!typedKey(code)) {
    tapped_ |= buttonOfKey(code);
  }
}

// While text input is on, the keys that type or edit text press no button.
bool Window::typedKey(SDL_Keycode key) const {
  const bool character = key >= ' ' && key <= '~';
  return typing_ && (character || isEnter(key) || key == SDLK_BACKSPACE);
}

void Window::onText(const char* utf8) {
  if (!typing_) return;
  // The name is kept as printable ASCII: other characters (every byte of a multi-byte one) are
  // left out.
  for (const char* c = utf8; *c != '\0'; ++c) {
    if (printable(*c)) typed_ += *c;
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
  for (const auto& k : kKeys) {
    if ((alt && isEnter(k.key)) || typedKey(k.key)) continue;
    if (state[SDL_GetScancodeFromKey(k.key)]) buttons |= k.button;
  }
  return buttons;
}

uint32_t Window::controllerButtons() const {
  uint32_t buttons = 0;
  for (const auto& [id, c] : controllers_)
    for (const auto& b : kPadButtons)
      if (SDL_GameControllerGetButton(c.get(), b.button)) buttons |= b.pad;
  return buttons;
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
