// Where there is no X11 (the browser), the window has no watch and SDL does full screen itself.
#include "x11_window.h"

namespace host {

std::unique_ptr<X11Window> X11Window::start(SDL_Window*) {
  return nullptr;
}

X11Window::~X11Window() = default;

void X11Window::setLastWords(std::function<void()>) {}

bool X11Window::managerDoesFullscreen() const {
  return true;
}

void X11Window::see(const SDL_SysWMmsg&) {}

bool X11Window::windowGone() const {
  return false;
}

}  // namespace host
