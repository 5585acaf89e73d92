/*
 * Measures frame pacing, input latency and processor use. presented() is called for each frame
 * shown: it computes the interval since the previous present, the process CPU spent between the
 * two, whether the frame came late, and the latency back to the first unshown input noted by
 * inputRead. These figures feed whole-run histograms and rings of recent entries, and an optional
 * CSV sink gets one row per frame. total() reads the histograms, recent() sorts copies of the
 * rings, and restart() drops the previous-present baseline so the next frame opens a fresh
 * interval.
 */
#include "frame_stats.h"

#include <runtime.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace host {

namespace {

// An interval of more than one and a half ticks: a frame the player saw come late.
constexpr uint64_t kLateUs = rt::kTickUs * 3 / 2;

// The return value of clock_gettime is not checked; because t starts zeroed, a failed call reads
// as 0.
uint64_t cpuClockUs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1000000u + static_cast<uint64_t>(t.tv_nsec) / 1000u;
}

// The index of the nearest-rank percentile p among count sorted values.
size_t rank(double p, size_t count) {
  // Nearest rank: p=0.99 with 50 values gives ceil(49.5)=50, index 49; p=0.5 with 4 values gives
  // index 1. Callers guard count 0, where the clamp's bounds would be reversed.
  const auto r = static_cast<size_t>(std::ceil(p * static_cast<double>(count)));
  return std::clamp<size_t>(r, 1, count) - 1;
}

std::string milliseconds(uint64_t us) {
  char text[32];
  // Two decimals: 16667 µs prints as "16.67".
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(us) / 1000.0);
  return text;
}

}  // namespace

// The steady clock's epoch is arbitrary, so only differences between these values mean anything.
uint64_t monotonicUs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

uint64_t threadCpuUs() {
  return cpuClockUs(CLOCK_THREAD_CPUTIME_ID);
}

uint64_t processCpuUs() {
  return cpuClockUs(CLOCK_PROCESS_CPUTIME_ID);
}

void FrameStats::Histogram::add(uint64_t us) {
  // Values beyond the last bin are counted in that bin, while max_ keeps their true size.
  ++bins_[std::min<uint64_t>(us / kBinUs, kBins - 1)];
  ++count_;
  max_ = std::max(max_, us);
}

uint64_t FrameStats::Histogram::percentile(double p) const {
  if (count_ == 0) return 0;
  // One-based: the number of values that must be counted before the rank is reached.
  const size_t wanted = rank(p, count_) + 1;
  size_t seen = 0;
  for (size_t i = 0; i < kBins; ++i) {
    seen += bins_[i];
    // Answers with the lower edge of the bin, capped by max_, so percentiles round down to the bin
    // width.
    if (seen >= wanted) return std::min<uint64_t>(i * kBinUs, max_);
  }
  return max_;
}

FrameStats::FrameStats(LineSink* csv) : csv_(csv) {
  // These columns match the row presented() builds, field for field.
  if (csv_) csv_->write("present_us,tick,interval_us,present_cpu_us,latency_us");
}

void FrameStats::inputRead(uint64_t receivedUs) {
  // A change not yet shown keeps its earlier time: the player has waited since then.
  if (!pendingInput_) pendingInput_ = receivedUs;
}

void FrameStats::presented(uint64_t atUs, uint64_t tick, uint64_t presentCpuUs,
                           uint64_t processCpuUs, bool paced) {
  ++frames_;
  std::string line = std::to_string(atUs) + ',' + std::to_string(tick) + ',';
  // The first frame after construction or restart() has no interval and only sets the CPU
  // baseline; its CSV interval field stays empty.
  if (lastAt_) {
    const uint64_t interval = atUs - *lastAt_;
    const uint64_t cpu = processCpuUs - *lastProcessCpu_;
    countedCpuUs_ += cpu;
    ++cpuIntervals_;
    // Unpaced frames still count toward CPU and recent_, but are left out of the interval
    // histogram and are never late.
    const bool late = paced && interval > kLateUs;
    if (paced) intervals_.add(interval);
    late_ += late;
    recent_.push({paced, static_cast<uint32_t>(std::min<uint64_t>(interval, UINT32_MAX)),
                  static_cast<uint32_t>(std::min<uint64_t>(cpu, UINT32_MAX)), late});
    line += std::to_string(interval);
  }
  line += ',' + std::to_string(presentCpuUs) + ',';
  if (pendingInput_) {
    // An input stamped after the present yields latency 0 rather than wrapping around.
    const uint64_t latency = atUs - std::min(atUs, *pendingInput_);
    latencies_.add(latency);
    recentLatencies_.push(latency);
    line += std::to_string(latency);
    // Clearing it means each input change is measured on one frame only.
    pendingInput_.reset();
  }
  if (csv_) csv_->write(line);
  lastAt_ = atUs;
  lastProcessCpu_ = processCpuUs;
}

// Totals and any pending input are kept; only the baselines for the next interval and CPU figure
// go.
void FrameStats::restart() {
  lastAt_.reset();
  lastProcessCpu_.reset();
}

FrameStats::Figures FrameStats::total() const {
  Figures f;
  f.frames = frames_;
  f.intervals = intervals_.count();
  f.p50Us = intervals_.percentile(0.50);
  f.p99Us = intervals_.percentile(0.99);
  f.maxUs = intervals_.max();
  f.late = late_;
  f.inputs = latencies_.count();
  f.latencyP50Us = latencies_.percentile(0.50);
  f.latencyP99Us = latencies_.percentile(0.99);
  // Returns 0 when no interval has been counted yet.
  f.cpuPerFrameUs = cpuIntervals_ == 0 ? 0 : countedCpuUs_ / cpuIntervals_;
  return f;
}

FrameStats::Figures FrameStats::recent() const {
  Figures f;
  // Late frames and CPU are summed over every recent entry, paced or not, while the percentiles
  // use only the paced intervals from recentIntervals().
  const std::vector<Recent> recent = recent_.inOrder();
  uint64_t cpu = 0;
  for (const Recent& r : recent) {
    cpu += r.cpuUs;
    f.late += r.late;
  }
  f.frames = recent.size();
  if (!recent.empty()) f.cpuPerFrameUs = cpu / recent.size();
  std::vector<uint32_t> intervals = recentIntervals();
  f.intervals = intervals.size();
  std::sort(intervals.begin(), intervals.end());
  if (!intervals.empty()) {
    f.p50Us = intervals[rank(0.50, intervals.size())];
    f.p99Us = intervals[rank(0.99, intervals.size())];
    f.maxUs = intervals.back();
  }
  std::vector<uint64_t> latencies = recentLatencies_.inOrder();
  std::sort(latencies.begin(), latencies.end());
  f.inputs = latencies.size();
  if (!latencies.empty()) {
    f.latencyP50Us = latencies[rank(0.50, latencies.size())];
    f.latencyP99Us = latencies[rank(0.99, latencies.size())];
  }
  return f;
}

std::vector<uint32_t> FrameStats::recentIntervals() const {
  std::vector<uint32_t> out;
  for (const Recent& r : recent_.inOrder())
    if (r.paced) out.push_back(r.intervalUs);
  return out;
}

std::string FrameStats::summary() const {
  const Figures f = total();
  std::string line = std::to_string(f.frames) + " frames, interval p50 " + milliseconds(f.p50Us) +
                     " / p99 " + milliseconds(f.p99Us) + " / max " + milliseconds(f.maxUs) +
                     " ms, " + std::to_string(f.late) + " late, input latency ";
  if (f.inputs == 0) {
    line += "none measured";
  } else {
    line += "p50 " + milliseconds(f.latencyP50Us) + " / p99 " + milliseconds(f.latencyP99Us) +
            " ms (" + std::to_string(f.inputs) + " changes)";
  }
  return line + ", processor " + milliseconds(f.cpuPerFrameUs) + " ms a frame";
}

}  // namespace host
