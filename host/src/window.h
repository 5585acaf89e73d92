// The desktop window: shows the frames scaled, and turns keyboard and gamepads into the pad.
#pragma once

#include <map>
#include <memory>
#include <string>

#include <SDL.h>

#include "controls.h"
#include "host_runtime.h"
#include "x11_window.h"

namespace host {

struct WindowOptions {
  int scale = 2;  // the largest that fits the display when it is larger
  bool fullscreen = false;
};

class Window final : public Display {
 public:
  // False, with error set, when the environment names no display (nor a video driver): checked
  // before anything else is made for a window.
  static bool displayNamed(std::string& error);
  // nullptr with error set when there is no display to open a window on.
  static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);
  Window() = default;  // use open()
  ~Window() override;

  void present(const uint32_t* pixels) override;
  Requests pump() override;
  rt::PadState devicePad() override;
  void textInput(bool on) override;
  std::string typedText() override;
  bool unfocused() const override { return unfocused_; }
  void waitForEvent(int ms) override;
  bool fullscreen() const override { return fullscreen_; }
  void setFullscreen(bool on) override;
  rt::Runtime::InputDevice inputDevice() const override { return device_; }
  std::string gamepadLabel(uint32_t button) const override;

  void useControls(Controls controls) { controls_ = std::move(controls); }
  // Called before the process ends because the display's connection was cut.
  void setLastWords(std::function<void()> lastWords) {
    if (x11_) x11_->setLastWords(std::move(lastWords));
  }
  // A line for the player about how the window was opened (a scale that didn't fit), or empty.
  const std::string& notice() const { return notice_; }

 private:
  template <typename T, void (*Free)(T*)>
  struct Deleter {
    void operator()(T* p) const { Free(p); }
  };
  using WindowPtr = std::unique_ptr<SDL_Window, Deleter<SDL_Window, SDL_DestroyWindow>>;
  using RendererPtr = std::unique_ptr<SDL_Renderer, Deleter<SDL_Renderer, SDL_DestroyRenderer>>;
  using TexturePtr = std::unique_ptr<SDL_Texture, Deleter<SDL_Texture, SDL_DestroyTexture>>;
  using ControllerPtr =
      std::unique_ptr<SDL_GameController, Deleter<SDL_GameController, SDL_GameControllerClose>>;

  bool create(const WindowOptions& options, std::string& error);
  void redraw();
  void onWindowEvent(const SDL_WindowEvent& event, Requests& requests);
  void onKeyDown(const SDL_KeyboardEvent& key, Requests& requests);
  void onButtonDown(const SDL_ControllerButtonEvent& button, Requests& requests);
  // A bound key or gamepad button went down.
  void press(uint32_t button, Requests& requests);
  bool backHeld(SDL_JoystickID id) const;
  int windowedScale() const;
  bool typedKey(SDL_Keycode key) const;
  void onText(const char* utf8);
  void addController(int deviceIndex);
  uint32_t keyboardButtons() const;
  uint32_t controllerButtons() const;
  void readStick(rt::PadState& pad) const;

  std::unique_ptr<X11Window> x11_;
  WindowPtr window_;
  RendererPtr renderer_;
  TexturePtr texture_;
  std::map<SDL_JoystickID, ControllerPtr> controllers_;
  Controls controls_ = defaultControls();
  uint32_t tapped_ = 0;  // buttons pressed since the last sample, kept even if already released
  bool typing_ = false;  // text input is on
  std::string typed_;    // typed since the last typedText()
  bool unfocused_ = false;
  bool fullscreen_ = false;
  int scale_ = 0;  // the whole scale of the windowed window, as last told
  rt::Runtime::InputDevice device_ = rt::Runtime::InputDevice::kKeyboard;
  SDL_Rect windowed_{};  // where the window was before a full screen made without a manager
  std::string notice_;
};

}  // namespace host
