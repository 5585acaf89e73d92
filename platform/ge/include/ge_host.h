// The graphics kit's side door for the host and the kit tests; the game never includes it.
#pragma once

#include <cstdint>

// Frees everything the kit holds (frames, images, fonts, timers) so that a second run in the same
// process starts fresh. Handles given out before are invalid afterwards.
void geShutdown();

// The frame being drawn: rt::kScreenWidth * rt::kScreenHeight premultiplied 0xAARRGGBB pixels,
// row by row. Valid until the next geSwapBuffers or geShutdown.
const uint32_t* geFramePixels();

// Names the font file that stands for the handheld's system font, where fontconfig is missing
// or another face is wanted; nullptr or "" goes back to fontconfig's sans-serif face.
void geUseSystemFontFile(const char* file);
