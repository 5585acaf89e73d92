// The program clock: virtual for headless runs (it moves only when asked), real in a window.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace host {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint64_t now() const = 0;
  // Moves the clock to target (never back), calling checkpoint along the way and once on arrival.
  // checkpoint may throw to end the run; the clock then stays where it got to.
  virtual void runUntil(uint64_t target, const std::function<void()>& checkpoint) = 0;
  // Stops the clock where it stands, and lets it go on from there: the time between never passes.
  virtual void hold() {}
  virtual void release() {}
};

// Jumps straight to the target: a headless run is as fast as the machine allows.
class VirtualClock final : public Clock {
 public:
  uint64_t now() const override { return now_.load(std::memory_order_relaxed); }
  void runUntil(uint64_t target, const std::function<void()>& checkpoint) override {
    if (target > now()) now_.store(target, std::memory_order_relaxed);
    checkpoint();
  }

 private:
  // Read by the audio kit's threads as well as the game's.
  std::atomic<uint64_t> now_{0};
};

// Waits in short slices so that window events, signals and due screenshots are handled while the
// game waits, even through a long delay; the last stretch before the deadline is one precise sleep.
class RealClock final : public Clock {
 public:
  // How the clock waits out a slice: the thread sleeps, or a browser page hands control back.
  using Sleep = std::function<void(std::chrono::microseconds)>;
  // Waits at most the given milliseconds, returning early when an event comes (a key, say, whose
  // time is then taken at once); empty: the clock sleeps.
  using Waiter = std::function<void(int ms)>;
  explicit RealClock(Sleep sleep = sleepThread, Waiter wait = {})
      : sleep_(std::move(sleep)), wait_(std::move(wait)) {}
  static void sleepThread(std::chrono::microseconds time);

  uint64_t now() const override {
    const Steady::time_point at = heldAt_ ? *heldAt_ : Steady::now();
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(at - start_).count());
  }
  void runUntil(uint64_t target, const std::function<void()>& checkpoint) override;
  void hold() override {
    if (!heldAt_) heldAt_ = Steady::now();
  }
  void release() override {
    if (heldAt_) start_ += Steady::now() - *heldAt_;
    heldAt_.reset();
  }

 private:
  using Steady = std::chrono::steady_clock;
  Sleep sleep_;
  Waiter wait_;
  Steady::time_point start_ = Steady::now();
  std::optional<Steady::time_point> heldAt_;
};

}  // namespace host
