#include "frame_stats.h"

#include <gtest/gtest.h>

#include <runtime.h>

#include <string>
#include <vector>

#include "line_sink.h"

namespace host {
namespace {

struct Frame {
  uint64_t atUs;
  bool paced = true;
};

// Presents frames at the given times, the process using 500 µs of processor time a frame.
FrameStats play(const std::vector<Frame>& frames, LineSink* csv = nullptr) {
  FrameStats stats(csv);
  uint64_t cpu = 0;
  for (const Frame& f : frames) {
    stats.presented(f.atUs, f.atUs / rt::kTickUs, 100, cpu, f.paced);
    cpu += 500;
  }
  return stats;
}

TEST(FrameStats, IntervalsOfPacedFramesMakeThePercentilesAndLateFrames) {
  // 200 frames a tick apart, but the 101st comes 30 ms after the one before.
  std::vector<Frame> frames;
  uint64_t at = 1'000'000;
  for (int i = 0; i < 200; ++i) frames.push_back({at += (i == 100 ? 30000 : 16670)});
  FrameStats::Figures f = play(frames).total();
  EXPECT_EQ(f.frames, 200u);
  EXPECT_EQ(f.intervals, 199u);
  EXPECT_EQ(f.p50Us, 16670u);
  EXPECT_EQ(f.p99Us, 16670u) << "one in 199 is past the 99th percentile";
  EXPECT_EQ(f.maxUs, 30000u);
  EXPECT_EQ(f.late, 1u);
  EXPECT_EQ(f.cpuPerFrameUs, 500u);

  // A menu's frames, two ticks apart by its own rhythm, are neither late nor in the intervals.
  frames.push_back({at += 33340, false});
  frames.push_back({at += 33340, false});
  f = play(frames).total();
  EXPECT_EQ(f.intervals, 199u);
  EXPECT_EQ(f.late, 1u);
  EXPECT_EQ(f.maxUs, 30000u);
  EXPECT_EQ(f.cpuPerFrameUs, 500u) << "processor time counts for every frame";
}

TEST(FrameStats, LatencyRunsFromTheFirstEventReadToTheNextPresent) {
  std::vector<std::string> lines;
  MemoryLines csv(lines);
  FrameStats stats(&csv);
  stats.presented(100000, 6, 250, 0, true);
  stats.inputRead(105000);
  stats.inputRead(110000);  // a later change before the frame: the player waited since the first
  stats.presented(116667, 7, 300, 400, true);
  stats.presented(133334, 8, 200, 800, true);
  stats.restart();  // the game stood still: no interval across it
  stats.presented(900000, 9, 200, 5000, true);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "present_us,tick,interval_us,present_cpu_us,latency_us");
  EXPECT_EQ(lines[1], "100000,6,,250,");
  EXPECT_EQ(lines[2], "116667,7,16667,300,11667");
  EXPECT_EQ(lines[3], "133334,8,16667,200,");
  EXPECT_EQ(lines[4], "900000,9,,200,");
  const FrameStats::Figures f = stats.total();
  EXPECT_EQ(f.inputs, 1u);
  EXPECT_EQ(f.latencyP50Us, 11660u) << "to 10 µs";
  EXPECT_EQ(f.intervals, 2u);
  EXPECT_EQ(f.late, 0u);
  EXPECT_EQ(f.cpuPerFrameUs, 400u);
  EXPECT_NE(stats.summary().find("4 frames, interval p50 16.66 / p99 16.66 / max 16.67 ms, 0 late, "
                                 "input latency p50 11.66 / p99 11.66 ms (1 changes)"),
            std::string::npos)
      << stats.summary();
}

TEST(FrameStats, TheOverlayShowsTheLastTwoSeconds) {
  std::vector<Frame> frames;
  uint64_t at = 0;
  // Three slow seconds, then two smooth ones: only the smooth ones show.
  for (int i = 0; i < 180; ++i) frames.push_back({at += 40000});
  for (size_t i = 0; i < FrameStats::kRecent; ++i) frames.push_back({at += 16667});
  const FrameStats stats = play(frames);
  const FrameStats::Figures recent = stats.recent();
  EXPECT_EQ(recent.intervals, FrameStats::kRecent);
  EXPECT_EQ(recent.maxUs, 16667u);
  EXPECT_EQ(recent.late, 0u);
  EXPECT_EQ(stats.total().late, 179u);
  const std::vector<uint32_t> graph = stats.recentIntervals();
  ASSERT_EQ(graph.size(), FrameStats::kRecent);
  EXPECT_EQ(graph.front(), 16667u);
}

}  // namespace
}  // namespace host
