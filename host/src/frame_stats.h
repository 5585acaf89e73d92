// How evenly frames reach the screen, what putting one there costs, and how long a key takes to
// show: one CSV line a frame (--frame-stats), a summary at the end, and the recent figures that
// the F3 overlay draws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "line_sink.h"

namespace host {

// The monotonic clock in microseconds, the one every time of the statistics is on (and Python's
// time.monotonic(), for a benchmark that sends keys from outside).
uint64_t monotonicUs();
// Processor time of the calling thread and of the whole process, in microseconds.
uint64_t threadCpuUs();
uint64_t processCpuUs();

class FrameStats {
 public:
  // Two seconds of frames at 60 a second: what the overlay's figures and graph cover.
  static constexpr size_t kRecent = 120;

  // The intervals figures are of the frames the game paced by one tick (a fight's 60 a second):
  // menus that show a frame every other tick, pauses the game makes, and frames it took long to
  // make itself (loading a level) are its own rhythm.
  struct Figures {
    size_t frames = 0;                         // presented
    size_t intervals = 0;                      // paced by one tick
    uint64_t p50Us = 0, p99Us = 0, maxUs = 0;  // between two presents
    size_t late = 0;                           // intervals longer than one and a half ticks
    size_t inputs = 0;                         // frames that showed a change of the pad
    uint64_t latencyP50Us = 0, latencyP99Us = 0;
    uint64_t cpuPerFrameUs = 0;  // the whole process's, from the first present to the last
  };

  // csv may be null: the figures are still kept for the overlay.
  explicit FrameStats(LineSink* csv = nullptr);

  // The game read a pad sample holding a change whose first device event the host received at
  // receivedUs; the next present shows it.
  void inputRead(uint64_t receivedUs);
  // A frame reached the screen at atUs, during tick, after presentCpuUs of the host's processor
  // time; processCpuUs is the process's whole processor time by then. paced: the game waited for
  // exactly one tick since the frame before, for nothing else, and made the frame in good time.
  void presented(uint64_t atUs, uint64_t tick, uint64_t presentCpuUs, uint64_t processCpuUs,
                 bool paced);
  // The game stood still (asleep, the HOME menu): the time until the next present is no interval
  // of the game's, nor the processor time spent meanwhile.
  void restart();

  Figures total() const;
  Figures recent() const;
  // The recent intervals of frames paced by one tick, oldest first.
  std::vector<uint32_t> recentIntervals() const;
  std::string summary() const;

 private:
  // Microseconds in steps of kBinUs up to kBins * kBinUs; longer ones count in the last bin.
  class Histogram {
   public:
    void add(uint64_t us);
    uint64_t percentile(double p) const;  // nearest rank, to the bin's lower edge
    uint64_t max() const { return max_; }
    size_t count() const { return count_; }

   private:
    static constexpr uint64_t kBinUs = 10;
    static constexpr size_t kBins = 20000;  // 200 ms
    std::vector<uint32_t> bins_ = std::vector<uint32_t>(kBins);
    size_t count_ = 0;
    uint64_t max_ = 0;
  };
  // The last kRecent values, oldest first.
  template <typename T>
  class Ring {
   public:
    void push(T value) {
      if (items_.size() < kRecent) {
        items_.push_back(value);
      } else {
        items_[next_] = value;
      }
      next_ = (next_ + 1) % kRecent;
    }
    std::vector<T> inOrder() const {
      std::vector<T> out;
      const size_t start = items_.size() < kRecent ? 0 : next_;
      for (size_t i = 0; i < items_.size(); ++i) out.push_back(items_[(start + i) % items_.size()]);
      return out;
    }

   private:
    std::vector<T> items_;
    size_t next_ = 0;
  };
  struct Recent {
    bool paced;
    uint32_t intervalUs;
    uint32_t cpuUs;  // the process's processor time through the interval
    bool late;
  };

  LineSink* csv_;
  Histogram intervals_, latencies_;
  size_t frames_ = 0, late_ = 0;
  std::optional<uint64_t> lastAt_, pendingInput_, lastProcessCpu_;
  uint64_t countedCpuUs_ = 0;  // processor time between presents, from the first to the last
  size_t cpuIntervals_ = 0;
  Ring<Recent> recent_;
  Ring<uint64_t> recentLatencies_;
};

}  // namespace host
