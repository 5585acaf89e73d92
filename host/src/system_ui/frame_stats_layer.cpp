/*
 * Draws the F3 panel in the screen's top-left corner. It shows three lines of figures from
 * FrameStats::recent(), and below them a bar graph of recentIntervals(), two pixels a frame. A
 * line across the graph marks the length of one tick, so bars above it took longer than a tick.
 */
#include "frame_stats_layer.h"

#include <runtime.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace host {

namespace {

constexpr int kLeft = 4, kTop = 4;
// Six pixels of margin each side of the bars.
constexpr int kWidth = 2 * static_cast<int>(FrameStats::kRecent) + 12;  // two pixels a frame
constexpr int kLineHeight = 13;
constexpr int kLines = 3;
constexpr int kGraphHeight = 34;  // two ticks' worth: a frame that took two shows full height
// Six pixels above the text, the three lines, the graph, six below.
constexpr int kHeight = 6 + kLines * kLineHeight + kGraphHeight + 6;
constexpr uint64_t kGraphFullUs = 2 * rt::kTickUs;
constexpr uint32_t kOnTime = 0xff3cc83c;  // green
constexpr uint32_t kLate = kSelectedColor;
constexpr uint32_t kTickLine = 0x80ffffff;

std::string ms(uint64_t us) {
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(us) / 1000.0);
  return text;
}

// Clipped to two ticks, then scaled: one tick gives 34 / 2 = 17 pixels, and anything from two
// ticks up gives the full 34.
int barHeight(uint64_t us) {
  return static_cast<int>(std::min<uint64_t>(us, kGraphFullUs) * kGraphHeight / kGraphFullUs);
}

void drawGraph(Painter& painter, const std::vector<uint32_t>& intervals, int top) {
  const int bottom = top + kGraphHeight;
  int x = kLeft + 6;
  for (const uint32_t us : intervals) {
    // At least one pixel, so a very short interval still shows.
    const int h = std::max(1, barHeight(us));
    // Red-free marking: an interval over one and a half ticks is drawn in kLate, any other in
    // green.
    painter.fill(x, bottom - h, 2, h, us > rt::kTickUs * 3 / 2 ? kLate : kOnTime);
    x += 2;
  }
  // The tick a frame should take.
  painter.fill(kLeft + 6, bottom - barHeight(rt::kTickUs), kWidth - 12, 1, kTickLine);
}

}  // namespace

void drawFrameStats(Painter& painter, const FrameStats& stats) {
  const FrameStats::Figures f = stats.recent();
  const std::string lines[kLines] = {
      "frame " + ms(f.p50Us) + " / " + ms(f.p99Us) + " / " + ms(f.maxUs) + " ms",
      std::to_string(f.late) + " late   input " +
          (f.inputs == 0 ? std::string("-") : ms(f.latencyP50Us) + " / " + ms(f.latencyP99Us)) +
          " ms",
      "cpu " + ms(f.cpuPerFrameUs) + " ms a frame",
  };
  painter.fill(kLeft, kTop, kWidth, kHeight, kPanelColor);
  for (int i = 0; i < kLines; ++i)
    painter.text(kLeft + 6, kTop + 4 + i * kLineHeight, lines[i], kWhite, kSmallTextSize);
  drawGraph(painter, stats.recentIntervals(), kTop + 6 + kLines * kLineHeight);
}

}  // namespace host
