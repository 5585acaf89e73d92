// The graphics kit's side door for the host and the kit tests; the game never includes it.
#pragma once

#include <cstdint>

// Frees everything the kit holds (frames, images, fonts, timers) so that a second run in the same
// process starts fresh. Handles given out before are invalid afterwards.
void geShutdown();

// The frame being drawn: rt::kScreenWidth * rt::kScreenHeight premultiplied 0xAARRGGBB pixels,
// row by row. Valid until the next geSwapBuffers or geShutdown.
const uint32_t* geFramePixels();
