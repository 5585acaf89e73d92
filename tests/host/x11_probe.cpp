/*
 * Holds one Xlib connection for watching other clients' windows and disturbing them. open installs
 * an error handler for the whole process and then connects. The queries read the screen size or
 * grab single pixels of the root window. windowOf walks the window tree for a viewable window that
 * carries a process id, and destroy and killClient send their request, then wait for the server.
 * Every call goes through the one display that Connection owns.
 */
#include "x11_probe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// The destructor closes the display, so dropping the probe's unique_ptr ends the connection.
struct X11Probe::Connection {
  ::Display* display;
  ~Connection() { XCloseDisplay(display); }
};

X11Probe::X11Probe(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}
X11Probe::~X11Probe() = default;

namespace {
// Windows come and go under the probe (the game's among them); a request on one that is gone
// is no failure here.
int ignoreError(::Display*, XErrorEvent*) {
  return 0;
}
}  // namespace

std::unique_ptr<X11Probe> X11Probe::open() {
  // This is set before connecting. An error about a window that has vanished then returns here
  // instead of going to Xlib's default handler, which exits the process.
  XSetErrorHandler(ignoreError);
  ::Display* display = XOpenDisplay(nullptr);
  if (!display) return nullptr;
  return std::unique_ptr<X11Probe>(new X11Probe(std::make_unique<Connection>(display)));
}

int X11Probe::screenWidth() const {
  return DisplayWidth(connection_->display, DefaultScreen(connection_->display));
}

int X11Probe::screenHeight() const {
  return DisplayHeight(connection_->display, DefaultScreen(connection_->display));
}

uint32_t X11Probe::pixel(int x, int y) const {
  ::Display* d = connection_->display;
  // A 1 x 1 grab from the root window. A failed grab gives 0, the same value as black.
  XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0;
  const auto value = static_cast<uint32_t>(XGetPixel(image, 0, 0) & 0xffffff);
  XDestroyImage(image);
  return value;
}

namespace {

long pidOf(::Display* d, ::Window window) {
  // With only_if_exists True, a missing atom is not created. Its absence means no window can
  // match, so the result is -1.
  const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", True);
  if (pidAtom == None) return -1;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = -1;
  if (XGetWindowProperty(d, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == Success &&
      data && count == 1 && format == 32)
    pid = *reinterpret_cast<long*>(data);
  if (data) XFree(data);
  return pid;
}

bool shown(::Display* d, ::Window window) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(d, window, &attributes) && attributes.map_state == IsViewable;
}

// Depth first: a window manager puts the game's window inside a frame of its own. SDL keeps
// hidden windows of its own as well; the game's is the one shown.
::Window find(::Display* d, ::Window at, long pid) {
  if (pidOf(d, at) == pid && shown(d, at)) return at;
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  // A window that goes away during the walk fails this query and counts as not found.
  if (!XQueryTree(d, at, &root, &parent, &children, &count)) return 0;
  ::Window found = 0;
  for (unsigned int i = 0; i < count && !found; ++i) found = find(d, children[i], pid);
  if (children) XFree(children);
  return found;
}

}  // namespace

unsigned long X11Probe::windowOf(int pid) const {
  ::Display* d = connection_->display;
  return find(d, DefaultRootWindow(d), pid);
}

void X11Probe::destroy(unsigned long window) const {
  XDestroyWindow(connection_->display, window);
  // XSync waits until the server has handled the request, so the caller's next step starts after
  // the request has taken effect.
  XSync(connection_->display, False);
}

void X11Probe::killClient(unsigned long window) const {
  XKillClient(connection_->display, window);
  XSync(connection_->display, False);
}
