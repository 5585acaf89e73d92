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

// The host's own pictures over the game's (its menus, the volume bar) are drawn into a frame of
// the host's, in the game's system font and with the kit's colours (0xAABBGGRR, blended), without
// a trace record and without touching the game's frames, fonts or print size.
// pixels: rt::kScreenWidth * rt::kScreenHeight premultiplied 0xAARRGGBB, row by row.
void geCanvasFill(uint32_t* pixels, int x, int y, int w, int h, uint32_t color);
// Prints one line or more, px pixels high, its top-left at (x, y).
void geCanvasPrint(uint32_t* pixels, int x, int y, int px, const char* text, uint32_t color);
int geCanvasTextWidth(int px, const char* text);
