// The graphics kit: one 480 x 272 frame, images, filled rectangles, text and timers.
// Colours are 0xAABBGGRR; an alpha below 0xff blends over what is already drawn.
#pragma once

#include <cstddef>
#include <cstdint>

struct GeImageData;  // the kit's own pixel store

// An image handle. The game reads width and height; the rest belongs to the kit.
struct Image {
  int width;
  int height;
  GeImageData* data;
};

struct GeFont;  // a loaded face with its size, shadow colour and glyph caches
using IntraFont = GeFont;

// A timer on the program clock. The game reads elapsed after geUpdateTimer.
struct Timer {
  uint32_t elapsed;  // microseconds from the last start to the last update
  uint64_t startUs;  // clock reading at the last start
  int running;       // 1 while running
};

void geInit();
void geClearColor(uint32_t color);
void geClearScreen();
void geSwapBuffers();

Image* geLoadImage(const char* path);
void geFreeImage(Image* image);
void geSwizzle(Image* image);
void geBlitImage(int x, int y, Image* image, int sx, int sy, int w, int h, int blend);
void geDrawImage(int x, int y, Image* image);
void geDrawImageRotated(int x, int y, Image* image, int centered, float degrees);
void geFillRectScreen(int x, int y, int w, int h, uint32_t color);

IntraFont* geLoadIntraFont(const char* path);
void geFreeIntraFont(IntraFont* font);
void geIntraFontSize(IntraFont* font, int px);
void geIntraFontShadowColor(IntraFont* font, uint32_t color);
void geIntraFontPrintScreen(int x, int y, IntraFont* font, const char* text, uint32_t color);
int geFontTextWidth(IntraFont* font, const char* text);
int geFontTextHeight(IntraFont* font, const char* text);

Timer* geCreateTimer(const char* name);
void geStartTimer(Timer* timer);
void geUpdateTimer(Timer* timer);
void geResetTimer(Timer* timer);

void* geMalloc(size_t size);
void geFree(void* block);
