// Blits, rotations and filled rectangles, every one clipped to its source and to the screen
// before pixman sees it, in 64-bit arithmetic so that no argument can overflow.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "ge.h"
#include "kit.h"
#include "runtime.h"

namespace ge {
namespace {

// One axis of a copy: len pixels from src onwards go to dst onwards.
struct Span {
  int64_t dst;
  int64_t src;
  int64_t len;
};

// Cuts a span to [0, srcLimit) in the source and [0, dstLimit) on the screen.
bool clipSpan(Span& s, int64_t srcLimit, int64_t dstLimit) {
  const int64_t skip = std::max({int64_t{0}, -s.src, -s.dst});
  s.src += skip;
  s.dst += skip;
  s.len -= skip;
  s.len = std::min({s.len, srcLimit - s.src, dstLimit - s.dst});
  return s.len > 0;
}

// Cuts a screen rectangle to the screen; false when nothing is left.
bool clipToScreen(int64_t& x, int64_t& y, int64_t& w, int64_t& h) {
  Span across{x, x, w};
  Span down{y, y, h};
  if (!clipSpan(across, rt::kScreenWidth, rt::kScreenWidth) ||
      !clipSpan(down, rt::kScreenHeight, rt::kScreenHeight)) {
    return false;
  }
  x = across.dst;
  y = down.dst;
  w = across.len;
  h = down.len;
  return true;
}

void traceBlit(const Image& image, int x, int y, int sx, int sy, int w, int h) {
  TraceRecord("blit")
      .text("image", image.data->path)
      .number("x", x)
      .number("y", y)
      .number("sx", sx)
      .number("sy", sy)
      .number("w", w)
      .number("h", h)
      .send();
}

void composite(pixman_op_t op, pixman_image_t* source, int64_t sx, int64_t sy, int64_t x, int64_t y,
               int64_t w, int64_t h) {
  pixman_image_composite32(op, source, nullptr, kit().frame.target(), static_cast<int32_t>(sx),
                           static_cast<int32_t>(sy), 0, 0, static_cast<int32_t>(x),
                           static_cast<int32_t>(y), static_cast<int32_t>(w),
                           static_cast<int32_t>(h));
}

void blit(int64_t x, int64_t y, const Image& image, int64_t sx, int64_t sy, int64_t w, int64_t h,
          bool blend) {
  Span across{x, sx, w};
  Span down{y, sy, h};
  if (!clipSpan(across, image.width, rt::kScreenWidth) ||
      !clipSpan(down, image.height, rt::kScreenHeight)) {
    return;
  }
  const GeImageData& data = *image.data;
  const pixman_op_t op = (blend && !data.opaque) ? PIXMAN_OP_OVER : PIXMAN_OP_SRC;
  composite(op, data.pixels.get(), across.src, down.src, across.dst, down.dst, across.len,
            down.len);
}

std::string angleJson(float degrees) {
  if (!std::isfinite(degrees)) return "null";
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, degrees).ptr;
  return {digits, end};
}

struct Turn {
  double cos;
  double sin;
};

// Quarter turns are exact, so a 90-degree turn moves whole pixels without blur.
Turn turnFor(double degrees) {
  const double turns = degrees / 90.0;
  if (turns == std::floor(turns)) {
    static constexpr Turn kQuarterTurns[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    const auto quarter = static_cast<int64_t>(std::fmod(turns, 4.0) + 4.0) % 4;
    return kQuarterTurns[quarter];
  }
  const double radians = std::fmod(degrees, 360.0) * (std::numbers::pi / 180.0);
  return {std::cos(radians), std::sin(radians)};
}

// Screen y grows downwards, so a counter-clockwise turn on screen takes the image's (u, v) to
// (u cos + v sin, -u sin + v cos); pixman wants the way back, from screen to image.
void rotate(double centreX, double centreY, const Image& image, Turn turn) {
  const double halfW = image.width / 2.0;
  const double halfH = image.height / 2.0;
  const double extentX = std::abs(turn.cos) * halfW + std::abs(turn.sin) * halfH;
  const double extentY = std::abs(turn.sin) * halfW + std::abs(turn.cos) * halfH;
  // One pixel more on each side for the bilinear fringe of the edges.
  const double left = std::max(std::floor(centreX - extentX) - 1, 0.0);
  const double top = std::max(std::floor(centreY - extentY) - 1, 0.0);
  const double right = std::min(std::ceil(centreX + extentX) + 1, double{rt::kScreenWidth});
  const double bottom = std::min(std::ceil(centreY + extentY) + 1, double{rt::kScreenHeight});
  if (left >= right || top >= bottom) return;

  pixman_f_transform screenToImage;
  pixman_f_transform_init_identity(&screenToImage);
  pixman_f_transform_translate(&screenToImage, nullptr, -centreX, -centreY);
  pixman_f_transform_rotate(&screenToImage, nullptr, turn.cos, turn.sin);
  pixman_f_transform_translate(&screenToImage, nullptr, halfW, halfH);
  pixman_transform fixed;
  if (!pixman_transform_from_pixman_f_transform(&fixed, &screenToImage)) return;

  pixman_image_t* source = image.data->pixels.get();
  pixman_image_set_transform(source, &fixed);
  pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  const auto x = static_cast<int64_t>(left);
  const auto y = static_cast<int64_t>(top);
  composite(PIXMAN_OP_OVER, source, x, y, x, y, static_cast<int64_t>(right) - x,
            static_cast<int64_t>(bottom) - y);
  pixman_image_set_transform(source, nullptr);
  pixman_image_set_filter(source, PIXMAN_FILTER_NEAREST, nullptr, 0);
}

}  // namespace
}  // namespace ge

void geBlitImage(int x, int y, Image* image, int sx, int sy, int w, int h, int blend) {
  if (image == nullptr) return;
  if (ge::tracing()) ge::traceBlit(*image, x, y, sx, sy, w, h);
  ge::blit(x, y, *image, sx, sy, w, h, blend != 0);
}

void geDrawImage(int x, int y, Image* image) {
  if (image == nullptr) return;
  if (ge::tracing()) ge::traceBlit(*image, x, y, 0, 0, image->width, image->height);
  ge::blit(x, y, *image, 0, 0, image->width, image->height, true);
}

void geDrawImageRotated(int x, int y, Image* image, int centered, float degrees) {
  if (image == nullptr) return;
  if (ge::tracing()) {
    ge::TraceRecord("rotate")
        .text("image", image->data->path)
        .number("x", x)
        .number("y", y)
        .raw("angle", ge::angleJson(degrees))
        .send();
  }
  if (!std::isfinite(degrees)) return;
  // Not centred, (x, y) is the top-left of the unturned image. The centre keeps the whole-pixel
  // grid of geDrawImage(x - width / 2, y - height / 2), so an unturned gun is as sharp as a blit.
  const int64_t left = centered ? int64_t{x} - image->width / 2 : int64_t{x};
  const int64_t top = centered ? int64_t{y} - image->height / 2 : int64_t{y};
  const ge::Turn turn = ge::turnFor(degrees);
  if (turn.cos == 1) {
    ge::blit(left, top, *image, 0, 0, image->width, image->height, true);
    return;
  }
  ge::rotate(static_cast<double>(left) + image->width / 2.0,
             static_cast<double>(top) + image->height / 2.0, *image, turn);
}

void geFillRectScreen(int x, int y, int w, int h, uint32_t color) {
  if (ge::tracing()) {
    ge::TraceRecord("fill")
        .number("x", x)
        .number("y", y)
        .number("w", w)
        .number("h", h)
        .color("color", color)
        .send();
  }
  int64_t left = x, top = y, width = w, height = h;
  if (!ge::clipToScreen(left, top, width, height)) return;
  const pixman_color_t fill = ge::toPixmanColor(color);
  const pixman_rectangle16_t rect{static_cast<int16_t>(left), static_cast<int16_t>(top),
                                  static_cast<uint16_t>(width), static_cast<uint16_t>(height)};
  pixman_image_fill_rectangles(PIXMAN_OP_OVER, ge::kit().frame.target(), &fill, 1, &rect);
}
