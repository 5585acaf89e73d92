#include "signal_watch.h"

#include <pthread.h>

namespace host {
namespace {

// The only state a signal handler may touch; the clock checks it at every wait.
volatile std::sig_atomic_t exitSignal = 0;
// The thread that runs the game, the one whose blocked call the signal must break.
pthread_t gameThread;

extern "C" void onExitSignal(int signal) {
  exitSignal = 1;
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
  sigaction(SIGINT, &action, &oldInt_);
  sigaction(SIGTERM, &action, &oldTerm_);
}

SignalWatch::~SignalWatch() {
  sigaction(SIGINT, &oldInt_, nullptr);
  sigaction(SIGTERM, &oldTerm_, nullptr);
}

bool SignalWatch::signalled() {
  return exitSignal != 0;
}

}  // namespace host
