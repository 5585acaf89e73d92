#include "clock.h"

#include <algorithm>
#include <thread>

namespace host {

namespace {
// Short enough that a window stays responsive during a long delay.
constexpr uint64_t kSliceUs = 4000;
// A wait that an event ends needs no short slices for the window's sake, only for a signal's (it
// doesn't end the wait) and for a screenshot due meanwhile: a frame's wait is one wake-up.
constexpr uint64_t kEventSliceUs = 16000;
// The last stretch is slept in one go, to the microsecond: an event wait counts in whole
// milliseconds, and the wake after it is a checkpoint, where the devices are read late.
constexpr uint64_t kFinalUs = 2000;
}  // namespace

void RealClock::runUntil(uint64_t target, const std::function<void()>& checkpoint) {
  for (;;) {
    checkpoint();
    const uint64_t now = this->now();
    if (now >= target) return;
    const uint64_t left = target - now;
    const uint64_t coarseUs = left > kFinalUs ? std::min(left - kFinalUs, kEventSliceUs) : 0;
    if (wait_ && coarseUs >= 1000) {
      wait_(static_cast<int>(coarseUs / 1000));
    } else {
      sleep_(std::chrono::microseconds(std::min(left, kSliceUs)));
    }
  }
}

void RealClock::sleepThread(std::chrono::microseconds time) {
  std::this_thread::sleep_for(time);
}

}  // namespace host
