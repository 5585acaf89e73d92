/*
 * Draws the host's screens straight into a borrowed frame buffer. Each shape is built from
 * geCanvasFill rectangles and each word from geCanvasPrint, so the caller's vector is changed in
 * place and must outlive the Painter.
 */
#include "painter.h"

#include <ge_host.h>
#include <runtime.h>

#include <string>

namespace host {

namespace {
constexpr uint32_t kDim = 0x96000000;
constexpr int kSegments = 10;
constexpr int kSegmentGap = 3;
// Worked: (118 + 3) / 10 - 3 = 9, so ten 9-pixel segments with nine 3-pixel gaps span 117 of the
// meter's 118 pixels.
constexpr int kSegmentWidth = (Painter::kMeterWidth + kSegmentGap) / kSegments - kSegmentGap;
constexpr uint32_t kSegmentOff = 0x50ffffff;
}  // namespace

// Segment i is lit when i < tenths: 0 or less lights none, 10 or more lights all ten.
void Painter::meter(int x, int y, int tenths) {
  for (int i = 0; i < kSegments; ++i)
    fill(x + i * (kSegmentWidth + kSegmentGap), y, kSegmentWidth, kMeterHeight,
         i < tenths ? kSelectedColor : kSegmentOff);
}

void Painter::dim() {
  fill(0, 0, rt::kScreenWidth, rt::kScreenHeight, kDim);
}

void Painter::fill(int x, int y, int w, int h, uint32_t color) {
  geCanvasFill(frame_.data(), x, y, w, h, color);
}

// The sides start below the top bar and end above the bottom one, so no pixel is filled twice.
void Painter::outline(int x, int y, int w, int h, int thickness, uint32_t color) {
  fill(x, y, w, thickness, color);
  fill(x, y + h - thickness, w, thickness, color);
  fill(x, y + thickness, thickness, h - 2 * thickness, color);
  fill(x + w - thickness, y + thickness, thickness, h - 2 * thickness, color);
}

void Painter::text(int x, int y, std::string_view text, uint32_t color, int px) {
  geCanvasPrint(frame_.data(), x, y, px, std::string(text).c_str(), color);
}

// The eight offsets around the text are printed first and the text last, so the fill colour lies
// on top of its border.
void Painter::bordered(int x, int y, std::string_view text, uint32_t color, uint32_t border,
                       int px) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (dx != 0 || dy != 0) this->text(x + dx, y + dy, text, border, px);
  this->text(x, y, text, color, px);
}

void Painter::centred(int y, std::string_view text, uint32_t color, uint32_t border, int px) {
  bordered((rt::kScreenWidth - width(text, px)) / 2, y, text, color, border, px);
}

void Painter::label(int centreX, int y, std::string_view text, bool selected, int px) {
  bordered(centreX - width(text, px) / 2, y, text, selected ? kSelectedColor : kLabelColor,
           kLabelBorder, px);
}

int Painter::width(std::string_view text, int px) const {
  return geCanvasTextWidth(px, std::string(text).c_str());
}

}  // namespace host
