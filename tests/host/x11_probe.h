// Looks at the X display from outside the game, as another client would: finds the game's
// window, reads the screen's pixels, and destroys the window or cuts its connection.
#pragma once

#include <cstdint>
#include <memory>

class X11Probe {
 public:
  // nullptr when no X display can be opened.
  static std::unique_ptr<X11Probe> open();
  ~X11Probe();
  X11Probe(const X11Probe&) = delete;
  X11Probe& operator=(const X11Probe&) = delete;

  int screenWidth() const;
  int screenHeight() const;
  // 0xRRGGBB of the screen at (x, y).
  uint32_t pixel(int x, int y) const;
  // The shown window of the process pid (by its _NET_WM_PID), 0 when it has none yet.
  unsigned long windowOf(int pid) const;
  // What another client can do to a window: destroy it, or make the server cut its owner's
  // connection (as xkill does).
  void destroy(unsigned long window) const;
  void killClient(unsigned long window) const;

 private:
  struct Connection;
  explicit X11Probe(std::unique_ptr<Connection> connection);
  std::unique_ptr<Connection> connection_;
};
