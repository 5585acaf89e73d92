#include "x11_window.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>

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

std::unique_ptr<X11Window> X11Window::start(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  watched = {info.info.x11.display, info.info.x11.window, false, nullptr, nullptr};
  watched.previousError = XSetErrorHandler(onError);
  watched.previousIoError = XSetIOErrorHandler(onIoError);
  XSetIOErrorExitHandler(watched.display, onIoErrorExit, nullptr);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  return std::make_unique<X11Window>();
}

X11Window::~X11Window() {
  SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
  XSetErrorHandler(watched.previousError);
  XSetIOErrorHandler(watched.previousIoError);
  watched = {};
}

void X11Window::see(const SDL_SysWMmsg& message) {
  if (message.subsystem != SDL_SYSWM_X11) return;
  const XEvent& event = message.msg.x11.event;
  if (event.type == DestroyNotify && event.xdestroywindow.window == watched.window)
    watched.gone = true;
}

bool X11Window::windowGone() const {
  return watched.gone;
}

void X11Window::settle() const {
  if (watched.display) XSync(watched.display, False);
}

bool X11Window::managerDoesFullscreen() const {
  ::Display* d = watched.display;
  const Atom supported = XInternAtom(d, "_NET_SUPPORTED", True);
  const Atom fullscreen = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", True);
  if (supported == None || fullscreen == None) return false;
  // A window manager lists what it supports on the root window; the list may be long.
  constexpr long kMaxAtoms = 1024;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(d, DefaultRootWindow(d), supported, 0, kMaxAtoms, False, XA_ATOM, &type,
                         &format, &count, &after, &data) == Success &&
      data && format == 32) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == fullscreen;
  }
  if (data) XFree(data);
  return found;
}

}  // namespace host
