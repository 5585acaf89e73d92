// What the window needs from X11 itself: whether the window manager can make a window full
// screen, and a watch on the connection, so that a window another client destroys, or a
// connection the server cuts (xkill), reads as a closed window where Xlib would end the process.
#pragma once

#include <memory>

#include <SDL.h>

namespace host {

class X11Window {
 public:
  // For the window; nullptr when it isn't on X11.
  static std::unique_ptr<X11Window> start(SDL_Window* window);
  X11Window() = default;  // use start()
  ~X11Window();           // puts Xlib's handlers back
  X11Window(const X11Window&) = delete;
  X11Window& operator=(const X11Window&) = delete;

  // True when a window manager that can make windows full screen runs (EWMH's
  // _NET_WM_STATE_FULLSCREEN); without one, asking for it changes nothing on the screen.
  bool managerDoesFullscreen() const;
  // Looks at a window-system event (SDL_SYSWMEVENT) for the window's end.
  void see(const SDL_SysWMmsg& message);
  // True once the window or the connection is gone.
  bool windowGone() const;
  // Takes every error the server still owes for requests so far, while the watch's handler is in
  // place: the window's own destruction fails on a window already gone.
  void settle() const;
};

}  // namespace host
