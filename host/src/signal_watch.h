// SIGINT, SIGTERM and SIGHUP end a run at its next wait, the same with a window as without.
#pragma once

#include <array>
#include <csignal>

namespace host {

// Watches for the signals while it lives; the old handlers come back when it goes.
class SignalWatch {
 public:
  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;
  // True once one of them came.
  static bool signalled();
  // The number of the signal that asked the run to end; 0 while none has.
  static int signal();

 private:
  // SIGHUP: the terminal the game was started from was closed.
  static constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
  // Unused where no signal comes (the page).
  [[maybe_unused]] std::array<struct sigaction, kSignals.size()> old_{};
};

}  // namespace host
