#include "x11_watch.h"

#include <SDL_syswm.h>

namespace host {
namespace {

// Xlib's handlers are plain functions without a context: they find the watched window here.
struct Watched {
  ::Display* display = nullptr;
  ::Window window = 0;
  bool gone = false;
  XErrorHandler previousError = nullptr;
  XIOErrorHandler previousIoError = nullptr;
};
Watched watched;

int onError(::Display* display, XErrorEvent* error) {
  // Drawing into a window that is no longer there fails; that failure is the window's end.
  if (error->resourceid == watched.window) watched.gone = true;
  if (watched.gone) return 0;
  return watched.previousError ? watched.previousError(display, error) : 0;
}

int onIoError(::Display*) {
  watched.gone = true;
  return 0;
}

// Returning, rather than exiting as Xlib does by default, leaves the dead connection's calls
// doing nothing until the run ends its own way.
void onIoErrorExit(::Display*, void*) {}

}  // namespace

std::unique_ptr<X11Watch> X11Watch::start(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  watched = {info.info.x11.display, info.info.x11.window, false, nullptr, nullptr};
  watched.previousError = XSetErrorHandler(onError);
  watched.previousIoError = XSetIOErrorHandler(onIoError);
  XSetIOErrorExitHandler(watched.display, onIoErrorExit, nullptr);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  return std::make_unique<X11Watch>();
}

X11Watch::~X11Watch() {
  SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
  XSetErrorHandler(watched.previousError);
  XSetIOErrorHandler(watched.previousIoError);
  watched = {};
}

void X11Watch::see(const SDL_SysWMmsg& message) {
  if (message.subsystem != SDL_SYSWM_X11) return;
  const XEvent& event = message.msg.x11.event;
  if (event.type == DestroyNotify && event.xdestroywindow.window == watched.window)
    watched.gone = true;
}

bool X11Watch::windowGone() const {
  return watched.gone;
}

}  // namespace host
