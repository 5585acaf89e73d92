/*
 * Draws text on screen in three placements (outlined, centred, or anchored at the bottom right)
 * and reports outward: a line appended to a log file, a save problem to stderr, formatted text
 * into one shared buffer. The outlined print stacks eight border copies, each shifted one pixel,
 * under the text.
 */
#include "text.h"

#include <fileio.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "geometry.h"

namespace {

constexpr int kScreenCentreX = kScreenWidth / 2;
constexpr int kHintRight = 475;
constexpr int kHintBottom = 267;

struct Offset {
  int dx;
  int dy;
};

// The outline is drawn in this order, the sides before the corners mixed as listed.
constexpr Offset kBorderOffsets[] = {{-1, 0}, {1, 0},  {-1, -1}, {-1, 1},
                                     {0, 1},  {0, -1}, {1, 1},   {1, -1}};

}  // namespace

void geIntraFontPrintScreenBordered(int x, int y, IntraFont* font, const char* text, uint32_t color,
                                    uint32_t borderColor) {
  for (const Offset& o : kBorderOffsets) {
    geIntraFontPrintScreen(x + o.dx, y + o.dy, font, text, borderColor);
  }
  // Drawn last, so only a one-pixel rim of the border copies shows around the glyphs.
  geIntraFontPrintScreen(x, y, font, text, color);
}

int centredX(IntraFont* font, const char* text) {
  // A text 100 wide starts at kScreenCentreX - 50.
  return kScreenCentreX - geFontTextWidth(font, text) / 2;
}

void geIntraFontPrintScreenCentered(int y, IntraFont* font, const char* text, uint32_t color) {
  geIntraFontPrintScreen(centredX(font, text), y, font, text, color);
}

void printBottomRight(IntraFont* font, const char* text, uint32_t color) {
  // The text's right edge lands at x 475 and its bottom at y 267, whatever its size.
  geIntraFontPrintScreen(kHintRight - geFontTextWidth(font, text),
                         kHintBottom - geFontTextHeight(font, text), font, text, color);
}

void DoLog(const char* message, const char* path) {
  // A FIFO or a folder in the log's place drops the message instead of blocking the game.
  std::FILE* file = appendRegularFile(path);
  if (file == nullptr) return;
  std::fprintf(file, "%s\n", message);
  std::fclose(file);
}

void tellSaveProblem(const char* doing, const std::filesystem::path& where, int error,
                     const char* outcome) {
  if (where.empty()) return;
  std::fprintf(stderr, "rotfall: cannot %s \"%s\": %s; %s\n", doing, where.c_str(),
               fileError(error).c_str(), outcome);
}

const char* strPrint(const char* format, ...) {
  // Shared by every call: each call overwrites the text the previous one returned, and longer
  // output is cut to fit.
  static char text[kStrPrintCapacity];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}
