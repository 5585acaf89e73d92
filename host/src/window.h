// The desktop window: shows the frames scaled, and turns keyboard and gamepads into the pad.
#pragma once

#include <map>
#include <memory>
#include <string>

#include <SDL.h>

#include "host_runtime.h"

namespace host {

struct WindowOptions {
  int scale = 2;
  bool fullscreen = false;
};

class Window final : public Display {
 public:
  // nullptr with error set when there is no display to open a window on.
  static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);
  Window() = default;  // use open()
  ~Window() override;

  void present(const uint32_t* pixels) override;
  Requests pump() override;
  rt::PadState devicePad() override;
  void textInput(bool on) override;
  std::string typedText() override;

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

  void redraw();
  void toggleFullscreen();
  void onKeyDown(const SDL_KeyboardEvent& key, Requests& requests);
  bool typedKey(SDL_Keycode key) const;
  void onText(const char* utf8);
  void addController(int deviceIndex);
  uint32_t keyboardButtons() const;
  uint32_t controllerButtons() const;
  void readStick(rt::PadState& pad) const;

  WindowPtr window_;
  RendererPtr renderer_;
  TexturePtr texture_;
  std::map<SDL_JoystickID, ControllerPtr> controllers_;
  uint32_t tapped_ = 0;  // buttons pressed since the last sample, kept even if already released
  bool typing_ = false;  // text input is on
  std::string typed_;    // typed since the last typedText()
};

}  // namespace host
