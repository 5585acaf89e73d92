#include "signal_watch.h"

#include <pthread.h>

namespace host {
namespace {

// The only state a signal handler may touch; the clock checks it at every wait. The number of the
// signal that asked the run to end, 0 while none has.
volatile std::sig_atomic_t exitSignal = 0;
// The thread that runs the game, the one whose blocked call the signal must break.
pthread_t gameThread;

extern "C" void onExitSignal(int signal) {
  exitSignal = signal;
  // Another thread (the sound's, say) may have taken the signal: pass it on.
  if (!pthread_equal(pthread_self(), gameThread)) pthread_kill(gameThread, signal);
}

}  // namespace

SignalWatch::SignalWatch() {
  exitSignal = 0;
  gameThread = pthread_self();
  struct sigaction action {};
  action.sa_handler = onExitSignal;
  // No SA_RESTART: a call the game is blocked in (an open of a FIFO, say) fails with EINTR, the
  // game takes that as any failed call, and the run ends at its next wait.
  action.sa_flags = 0;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &old_[i]);
}

SignalWatch::~SignalWatch() {
  for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &old_[i], nullptr);
}

bool SignalWatch::signalled() {
  return exitSignal != 0;
}

int SignalWatch::signal() {
  return exitSignal;
}

}  // namespace host
