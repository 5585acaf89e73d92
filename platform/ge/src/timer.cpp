// Timers on the host's clock. The game never frees them, so the kit keeps them until shutdown.
#include "ge.h"
#include "kit.h"
#include "runtime.h"

Timer* geCreateTimer(const char*) {
  auto& timers = ge::kit().timers;
  timers.push_back(std::make_unique<Timer>(Timer{0, 0, 0}));
  return timers.back().get();
}

void geStartTimer(Timer* timer) {
  if (timer == nullptr) return;
  timer->startUs = rt::current().nowUs();
  timer->running = 1;
}

void geUpdateTimer(Timer* timer) {
  if (timer == nullptr || !timer->running) return;
  timer->elapsed = static_cast<uint32_t>(rt::current().nowUs() - timer->startUs);
}

void geResetTimer(Timer* timer) {
  if (timer == nullptr) return;
  timer->running = 0;
  timer->elapsed = 0;
}
