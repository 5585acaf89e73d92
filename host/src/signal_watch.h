// SIGINT and SIGTERM end a run at its next wait, the same with a window as without.
#pragma once

#include <csignal>

namespace host {

// Watches for SIGINT and SIGTERM while it lives; the old handlers come back when it goes.
class SignalWatch {
 public:
  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;
  // True once one of them came.
  static bool signalled();

 private:
  [[maybe_unused]] struct sigaction oldInt_ {};  // unused where no signal comes (the page)
  [[maybe_unused]] struct sigaction oldTerm_ {};
};

}  // namespace host
