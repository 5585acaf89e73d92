// What the window needs from X11 itself: whether the window manager can make a window full
// screen, and a watch on the connection. A window another client destroys reads as a closed
// window; a connection the server cuts (xkill) ends the process with status 0 after the host's
// last words, where Xlib would end it with 1 and lose what was not yet written.
#pragma once

#include <functional>
#include <memory>

#include <SDL.h>

namespace host {

class X11Window {
 public:
  // For the window; nullptr when it isn't on X11.
  static std::unique_ptr<X11Window> start(SDL_Window* window);
  X11Window() = default;  // use start()
  ~X11Window();           // puts Xlib's handlers back
  // What to do before the process ends on a cut connection: write out what must not be lost.
  void setLastWords(std::function<void()> lastWords);
  X11Window(const X11Window&) = delete;
  X11Window& operator=(const X11Window&) = delete;

  // True when a window manager that can make windows full screen runs (EWMH's
  // _NET_WM_STATE_FULLSCREEN); without one, asking for it changes nothing on the screen.
  bool managerDoesFullscreen() const;
  // Looks at a window-system event (SDL_SYSWMEVENT) for the window's end.
  void see(const SDL_SysWMmsg& message);
  // True once the window or the connection is gone.
  bool windowGone() const;
};

}  // namespace host
