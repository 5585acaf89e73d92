// A tiny game for the host's tests: each tick it reads the pad with the blocking read and draws
// it. CROSS lights a red square at (0, 0), the stick places an 8 x 8 white square at (lx, ly),
// START ends through the system exit, SELECT returns kSelectStatus from the entry, TRIANGLE reads
// a line of the file kBlockingFile in the game's folder (a FIFO blocks it there).
#pragma once

#include <cstdint>

inline constexpr int kSelectStatus = 7;
inline constexpr uint32_t kCrossSquareColor = 0xff0000ff;  // 0xAABBGGRR red
inline constexpr int kCrossSquareSize = 10;
inline constexpr int kStickSquareSize = 8;
inline constexpr const char* kBlockingFile = "fifo";

int padPainterEntry(int argc, char** argv);
