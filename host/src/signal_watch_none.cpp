// A page gets no signals: closing its tab ends it there and then.
#include "signal_watch.h"

namespace host {

SignalWatch::SignalWatch() = default;
SignalWatch::~SignalWatch() = default;

bool SignalWatch::signalled() {
  return false;
}

int SignalWatch::signal() {
  return 0;
}

}  // namespace host
