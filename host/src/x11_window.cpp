#include "x11_window.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>

#include <cstdlib>

namespace host {
namespace {

// Xlib's handlers are plain functions without a context: they find the watched window here.
struct Watched {
  ::Display* display = nullptr;
  ::Window window = 0;
  bool gone = false;
  std::function<void()> lastWords;
  XErrorHandler previousError = nullptr;
  XIOErrorHandler previousIoError = nullptr;
};
Watched watched;

// SDL catches the errors it expects with handlers of its own; one that reaches here is a request
// on something the server no longer has (the window, its GL drawable): the window's end. The run
// ends at its next wait, as after a close.
int onError(::Display*, XErrorEvent*) {
  watched.gone = true;
  return 0;
}

// Xlib ends the process once this returns, and GL drivers don't survive a connection carrying on
// dead: the process ends here, as a closed window's run does, after the last words.
int onIoError(::Display*) {
  if (watched.lastWords) watched.lastWords();
  std::_Exit(0);
}

}  // namespace

std::unique_ptr<X11Window> X11Window::start(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  watched = Watched{};
  watched.display = info.info.x11.display;
  watched.window = info.info.x11.window;
  watched.previousError = XSetErrorHandler(onError);
  watched.previousIoError = XSetIOErrorHandler(onIoError);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  return std::make_unique<X11Window>();
}

X11Window::~X11Window() {
  SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
  XSetErrorHandler(watched.previousError);
  XSetIOErrorHandler(watched.previousIoError);
  watched = {};
}

void X11Window::setLastWords(std::function<void()> lastWords) {
  watched.lastWords = std::move(lastWords);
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
