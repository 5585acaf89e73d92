// The window's X11 connection, watched: a window that another client destroys, or a connection
// the server cuts (xkill), reads as a closed window, where Xlib would end the process at once.
#pragma once

#include <memory>

#include <SDL.h>

namespace host {

class X11Watch {
 public:
  // Starts watching the window; nullptr when it isn't on X11.
  static std::unique_ptr<X11Watch> start(SDL_Window* window);
  X11Watch() = default;  // use start()
  ~X11Watch();           // puts Xlib's handlers back
  X11Watch(const X11Watch&) = delete;
  X11Watch& operator=(const X11Watch&) = delete;

  // Looks at a window-system event (SDL_SYSWMEVENT) for the window's end.
  void see(const SDL_SysWMmsg& message);
  // True once the window or the connection is gone.
  bool windowGone() const;
};

}  // namespace host
