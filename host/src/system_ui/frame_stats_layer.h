// F3's corner: the frame statistics of the last two seconds, and a graph of the frame intervals.
#pragma once

#include "frame_stats.h"
#include "painter.h"

namespace host {

void drawFrameStats(Painter& painter, const FrameStats& stats);

}  // namespace host
