#include "clock.h"

#include <algorithm>
#include <thread>

namespace host {

namespace {
// Short enough that a window stays responsive during a long delay.
constexpr uint64_t kSliceUs = 4000;
}  // namespace

void RealClock::runUntil(uint64_t target, const std::function<void()>& checkpoint) {
  for (;;) {
    checkpoint();
    const uint64_t now = this->now();
    if (now >= target) return;
    sleep_(std::chrono::microseconds(std::min(target - now, kSliceUs)));
  }
}

void RealClock::sleepThread(std::chrono::microseconds time) {
  std::this_thread::sleep_for(time);
}

}  // namespace host
