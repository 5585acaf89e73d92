// The host's side door for drawing its own pictures: the kit's fill and text, on its pixels.
#include <algorithm>
#include <cstdint>

#include "font.h"
#include "ge_host.h"
#include "kit.h"
#include "runtime.h"

namespace ge {
namespace {

constexpr int kCanvasStride = rt::kScreenWidth * 4;

PixmanImage canvasImage(uint32_t* pixels) {
  return PixmanImage(pixman_image_create_bits(PIXMAN_a8r8g8b8, rt::kScreenWidth, rt::kScreenHeight,
                                              pixels, kCanvasStride));
}

// Null when the system has no face to print with: the host's text then draws nothing.
GeFont* canvasFont(int px) {
  std::unique_ptr<GeFont>& font = kit().canvasFont;
  if (!font) font = systemFont();
  if (!font->face || px <= 0) return nullptr;
  font->size = px;
  return font.get();
}

}  // namespace
}  // namespace ge

void geCanvasFill(uint32_t* pixels, int x, int y, int w, int h, uint32_t color) {
  // Clipped here, so pixman's 16-bit rectangle never wraps.
  const int left = std::max(x, 0);
  const int top = std::max(y, 0);
  const int right = std::min<int64_t>(int64_t{x} + w, rt::kScreenWidth);
  const int bottom = std::min<int64_t>(int64_t{y} + h, rt::kScreenHeight);
  if (right <= left || bottom <= top) return;
  const ge::PixmanImage target = ge::canvasImage(pixels);
  const pixman_color_t fill = ge::toPixmanColor(color);
  const pixman_rectangle16_t rect{static_cast<int16_t>(left), static_cast<int16_t>(top),
                                  static_cast<uint16_t>(right - left),
                                  static_cast<uint16_t>(bottom - top)};
  pixman_image_fill_rectangles(PIXMAN_OP_OVER, target.get(), &fill, 1, &rect);
}

void geCanvasPrint(uint32_t* pixels, int x, int y, int px, const char* text, uint32_t color) {
  GeFont* font = ge::canvasFont(px);
  if (font == nullptr || text == nullptr) return;
  const ge::PixmanImage target = ge::canvasImage(pixels);
  ge::printOn(target.get(), *font, x, y, text, color);
}

int geCanvasTextWidth(int px, const char* text) {
  GeFont* font = ge::canvasFont(px);
  return font == nullptr || text == nullptr ? 0 : ge::widestLine(*font, text);
}
