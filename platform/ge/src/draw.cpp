// Blits, rotations and filled rectangles, every one clipped to its source and to the screen
// before pixman sees it, in 64-bit arithmetic so that no argument can overflow.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <utility>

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

// Cuts a span to [srcBegin, srcEnd) in the source and [0, dstEnd) on the screen.
bool clipSpan(Span& s, int64_t srcBegin, int64_t srcEnd, int64_t dstEnd) {
  const int64_t skip = std::max({int64_t{0}, srcBegin - s.src, -s.dst});
  s.src += skip;
  s.dst += skip;
  s.len -= skip;
  s.len = std::min({s.len, srcEnd - s.src, dstEnd - s.dst});
  return s.len > 0;
}

// Cuts a screen rectangle to the screen; false when nothing is left.
bool clipToScreen(int64_t& x, int64_t& y, int64_t& w, int64_t& h) {
  Span across{x, x, w};
  Span down{y, y, h};
  if (!clipSpan(across, 0, rt::kScreenWidth, rt::kScreenWidth) ||
      !clipSpan(down, 0, rt::kScreenHeight, rt::kScreenHeight)) {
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
  // A copy that covers the whole screen replaces every pixel: nothing of the last frame shows.
  const bool whole =
      op == PIXMAN_OP_SRC && x == 0 && y == 0 && w == rt::kScreenWidth && h == rt::kScreenHeight;
  Frame& frame = kit().frame;
  pixman_image_composite32(op, source, nullptr, whole ? frame.wholeTarget() : frame.target(),
                           static_cast<int32_t>(sx), static_cast<int32_t>(sy), 0, 0,
                           static_cast<int32_t>(x), static_cast<int32_t>(y),
                           static_cast<int32_t>(w), static_cast<int32_t>(h));
}

// The handle's width and height are the game's to read; the pixels' own size bounds every draw.
int pixelWidth(const Image& image) {
  return pixman_image_get_width(image.data->pixels.get());
}
int pixelHeight(const Image& image) {
  return pixman_image_get_height(image.data->pixels.get());
}

// Blending leaves the frame as it is wherever the source is clear, so only the ink of each band
// of rows is composited; neighbouring bands whose ink spans the same columns go as one.
void blendInk(int64_t x, int64_t y, const GeImageData& data, int64_t sx, int64_t sy, int64_t w,
              int64_t h) {
  const auto bands = static_cast<int64_t>(data.inkBands.size());
  const int64_t first = std::clamp<int64_t>(sy / kInkBandRows, 0, bands);
  const int64_t last = std::clamp<int64_t>((sy + h + kInkBandRows - 1) / kInkBandRows, 0, bands);
  std::optional<std::pair<Span, Span>> pending;
  const auto flush = [&] {
    if (!pending) return;
    const auto& [across, down] = *pending;
    composite(PIXMAN_OP_OVER, data.pixels.get(), across.src, down.src, across.dst, down.dst,
              across.len, down.len);
  };
  for (int64_t i = first; i < last; ++i) {
    const InkBox& ink = data.inkBands[static_cast<size_t>(i)];
    Span across{x, sx, w};
    Span down{y, sy, h};
    if (!clipSpan(across, ink.left, ink.right, rt::kScreenWidth) ||
        !clipSpan(down, ink.top, ink.bottom, rt::kScreenHeight)) {
      continue;
    }
    if (pending && pending->first.src == across.src && pending->first.len == across.len &&
        pending->second.src + pending->second.len == down.src) {
      pending->second.len += down.len;
      continue;
    }
    flush();
    pending = {across, down};
  }
  flush();
}

void blit(int64_t x, int64_t y, const Image& image, int64_t sx, int64_t sy, int64_t w, int64_t h,
          bool blend) {
  const GeImageData& data = *image.data;
  if (blend && !data.opaque) {
    blendInk(x, y, data, sx, sy, w, h);
    return;
  }
  Span across{x, sx, w};
  Span down{y, sy, h};
  if (!clipSpan(across, 0, pixelWidth(image), rt::kScreenWidth) ||
      !clipSpan(down, 0, pixelHeight(image), rt::kScreenHeight)) {
    return;
  }
  composite(PIXMAN_OP_SRC, data.pixels.get(), across.src, down.src, across.dst, down.dst,
            across.len, down.len);
}

struct Turn {
  double cos;
  double sin;
};

// Quarter turns are exact, so a 90-degree turn moves whole pixels without blur.
Turn turnOf(double degrees) {
  const double turns = degrees / 90.0;
  if (turns == std::floor(turns)) {
    static constexpr Turn kQuarterTurns[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    const auto quarter = static_cast<int64_t>(std::fmod(turns, 4.0) + 4.0) % 4;
    return kQuarterTurns[quarter];
  }
  const double radians = std::fmod(degrees, 360.0) * (std::numbers::pi / 180.0);
  return {std::cos(radians), std::sin(radians)};
}

struct Point {
  double x;
  double y;
};

// Screen y grows downwards, so a counter-clockwise turn on screen takes the image's (u, v), from
// its centre, to (u cos + v sin, -u sin + v cos).
Point turned(Point centre, Turn turn, double u, double v) {
  return {centre.x + u * turn.cos + v * turn.sin, centre.y - u * turn.sin + v * turn.cos};
}

// pixman samples the image through the way back, from screen to image.
bool screenToImage(Point centre, Point half, Turn turn, pixman_transform& fixed) {
  pixman_f_transform back{};
  back.m[0][0] = turn.cos;
  back.m[0][1] = -turn.sin;
  back.m[0][2] = half.x - turn.cos * centre.x + turn.sin * centre.y;
  back.m[1][0] = turn.sin;
  back.m[1][1] = turn.cos;
  back.m[1][2] = half.y - turn.sin * centre.x - turn.cos * centre.y;
  back.m[2][2] = 1;
  return pixman_transform_from_pixman_f_transform(&fixed, &back);
}

// Per image; past it the turns kept so far are dropped (a gun aimed through many angles).
constexpr size_t kTurnsPixelBudget = size_t{1} << 20;

// A box of whole pixels; right and bottom exclusive.
struct PixelBox {
  int64_t left, top, right, bottom;
  int64_t width() const { return right - left; }
  int64_t height() const { return bottom - top; }
};

// The turned ink's box, one pixel wider on each side for the bilinear fringe of its edges.
PixelBox turnedInk(const GeImageData& data, Point centre, Point half, Turn turn) {
  constexpr double kFar = std::numeric_limits<double>::infinity();
  double left = kFar, top = kFar, right = -kFar, bottom = -kFar;
  for (int corner = 0; corner < 4; ++corner) {
    const double u = (corner & 1 ? data.ink.right : data.ink.left) - half.x;
    const double v = (corner & 2 ? data.ink.bottom : data.ink.top) - half.y;
    const Point p = turned(centre, turn, u, v);
    left = std::min(left, p.x);
    top = std::min(top, p.y);
    right = std::max(right, p.x);
    bottom = std::max(bottom, p.y);
  }
  return {static_cast<int64_t>(std::floor(left)) - 1, static_cast<int64_t>(std::floor(top)) - 1,
          static_cast<int64_t>(std::ceil(right)) + 1, static_cast<int64_t>(std::ceil(bottom)) + 1};
}

// Composites the image turned about centre into box of target (both in target's coordinates).
void drawTurnInto(pixman_op_t op, const GeImageData& data, Point centre, Point half, Turn turn,
                  pixman_image_t* target, const PixelBox& box) {
  pixman_transform fixed;
  if (!data.turned || !screenToImage(centre, half, turn, fixed)) return;
  pixman_image_set_transform(data.turned.get(), &fixed);
  pixman_image_composite32(op, data.turned.get(), nullptr, target, static_cast<int32_t>(box.left),
                           static_cast<int32_t>(box.top), 0, 0, static_cast<int32_t>(box.left),
                           static_cast<int32_t>(box.top), static_cast<int32_t>(box.width()),
                           static_cast<int32_t>(box.height()));
}

// The sprite of the turn about centre, a point within the first pixel: box gives its place.
TurnedSprite drawTurn(const GeImageData& data, Point centre, Point half, Turn turn,
                      const PixelBox& box) {
  TurnedSprite sprite;
  sprite.left = box.left;
  sprite.top = box.top;
  const auto width = static_cast<int>(box.width()), height = static_cast<int>(box.height());
  sprite.pixels.reset(pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, nullptr, 0));
  if (!sprite.pixels) return sprite;
  const Point inSprite{centre.x - static_cast<double>(box.left),
                       centre.y - static_cast<double>(box.top)};
  drawTurnInto(PIXMAN_OP_SRC, data, inSprite, half, turn, sprite.pixels.get(),
               {0, 0, width, height});
  return sprite;
}

size_t pixelCount(const TurnedSprite& sprite) {
  if (!sprite.pixels) return 0;
  return static_cast<size_t>(pixman_image_get_width(sprite.pixels.get())) *
         static_cast<size_t>(pixman_image_get_height(sprite.pixels.get()));
}

// The sprite for this angle: kept from an earlier draw, or drawn now and kept.
const TurnedSprite& turnFor(GeImageData& data, float degrees, Point centre, Point half, Turn turn,
                            const PixelBox& box) {
  uint32_t key = 0;
  static_assert(sizeof key == sizeof degrees);
  std::memcpy(&key, &degrees, sizeof key);
  if (const auto found = data.turns.find(key); found != data.turns.end()) return found->second;
  TurnedSprite sprite = drawTurn(data, centre, half, turn, box);
  const size_t pixels = pixelCount(sprite);
  if (data.turnsPixels + pixels > kTurnsPixelBudget) {
    data.turns.clear();
    data.turnsPixels = 0;
  }
  data.turnsPixels += pixels;
  return data.turns.emplace(key, std::move(sprite)).first->second;
}

// centre is the turn's centre on screen; the image turns about its own centre. A turn too large
// to keep (a whole-screen picture) is drawn straight into the frame, only where it is on screen.
void rotate(Point centre, const Image& image, float degrees, Turn turn) {
  GeImageData& data = *image.data;
  if (data.ink.left >= data.ink.right) return;  // nothing but clear pixels
  const Point whole{std::floor(centre.x), std::floor(centre.y)};
  const Point local{centre.x - whole.x, centre.y - whole.y};
  const Point half{pixelWidth(image) / 2.0, pixelHeight(image) / 2.0};
  const PixelBox box = turnedInk(data, local, half, turn);
  if (static_cast<double>(box.width()) * static_cast<double>(box.height()) >
      static_cast<double>(kTurnsPixelBudget)) {
    const PixelBox onScreen{
        std::max<int64_t>(static_cast<int64_t>(whole.x) + box.left, 0),
        std::max<int64_t>(static_cast<int64_t>(whole.y) + box.top, 0),
        std::min<int64_t>(static_cast<int64_t>(whole.x) + box.right, rt::kScreenWidth),
        std::min<int64_t>(static_cast<int64_t>(whole.y) + box.bottom, rt::kScreenHeight)};
    if (onScreen.width() > 0 && onScreen.height() > 0)
      drawTurnInto(PIXMAN_OP_OVER, data, centre, half, turn, kit().frame.target(), onScreen);
    return;
  }
  const TurnedSprite& sprite = turnFor(data, degrees, local, half, turn, box);
  if (!sprite.pixels) return;
  Span across{static_cast<int64_t>(whole.x) + sprite.left, 0,
              pixman_image_get_width(sprite.pixels.get())};
  Span down{static_cast<int64_t>(whole.y) + sprite.top, 0,
            pixman_image_get_height(sprite.pixels.get())};
  if (!clipSpan(across, 0, across.len, rt::kScreenWidth) ||
      !clipSpan(down, 0, down.len, rt::kScreenHeight)) {
    return;
  }
  composite(PIXMAN_OP_OVER, sprite.pixels.get(), across.src, down.src, across.dst, down.dst,
            across.len, down.len);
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
  ge::blit(x, y, *image, 0, 0, ge::pixelWidth(*image), ge::pixelHeight(*image), true);
}

void geDrawImageRotated(int x, int y, Image* image, int centered, float degrees) {
  if (image == nullptr) return;
  if (ge::tracing()) {
    ge::TraceRecord("rotate")
        .text("image", image->data->path)
        .number("x", x)
        .number("y", y)
        .raw("angle", rt::jsonNumber(degrees))
        .send();
  }
  if (!std::isfinite(degrees)) return;
  // Not centred, (x, y) is the top-left of the unturned image. The centre keeps the whole-pixel
  // grid of geDrawImage(x - width / 2, y - height / 2), so an unturned gun is as sharp as a blit.
  const int width = ge::pixelWidth(*image), height = ge::pixelHeight(*image);
  const int64_t left = centered ? int64_t{x} - width / 2 : int64_t{x};
  const int64_t top = centered ? int64_t{y} - height / 2 : int64_t{y};
  const ge::Turn turn = ge::turnOf(degrees);
  if (turn.cos == 1) {
    ge::blit(left, top, *image, 0, 0, width, height, true);
    return;
  }
  ge::rotate({static_cast<double>(left) + width / 2.0, static_cast<double>(top) + height / 2.0},
             *image, degrees, turn);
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
