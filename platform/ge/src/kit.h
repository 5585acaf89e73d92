// The graphics kit's inner state: the two frames, the loaded images, fonts and timers.
#pragma once

#include <pixman.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ge.h"

struct FT_LibraryRec_;

namespace ge {

struct PixmanImageDeleter {
  void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using PixmanImage = std::unique_ptr<pixman_image_t, PixmanImageDeleter>;

struct FreeTypeDeleter {
  void operator()(FT_LibraryRec_* library) const;
};
using FreeTypeLibrary = std::unique_ptr<FT_LibraryRec_, FreeTypeDeleter>;

// Two frame buffers: the host may keep showing the presented one while the next is drawn.
class Frame {
 public:
  Frame();
  // The frame being drawn, holding what was shown before the last swap until a draw covers it.
  pixman_image_t* target() {
    catchUp();
    return images_[back_].get();
  }
  // The same, for a draw that sets every pixel: the copy of the shown frame is skipped.
  pixman_image_t* wholeTarget() {
    owesCopy_ = false;
    return images_[back_].get();
  }
  const uint32_t* pixels() {
    catchUp();
    return buffers_[back_].data();
  }
  // Presents the frame drawn so far and continues drawing on a copy of it.
  void swap();

 private:
  // Copies the shown frame into the one being drawn, once a swap owes it.
  void catchUp();

  std::array<std::vector<uint32_t>, 2> buffers_;
  std::array<PixmanImage, 2> images_;
  int back_ = 0;
  // The copy is made when first needed: most frames start with a full-screen background or a
  // clear, which would overwrite it at once.
  bool owesCopy_ = false;
};

}  // namespace ge

namespace ge {

// The smallest rectangle of an image outside which every pixel is fully transparent.
struct InkBox {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
};

// An image turned by one angle, drawn once into a picture of its own: the box around the turned
// ink, left and top from the whole-pixel point at or before the turn's centre. Since draws land
// on whole pixels, every later draw at that angle is a plain blend of it.
inline constexpr int kInkBandRows = 16;

struct TurnedSprite {
  PixmanImage pixels;
  int64_t left = 0, top = 0;
};

}  // namespace ge

// The pixels behind an Image handle, premultiplied a8r8g8b8.
struct GeImageData {
  ge::PixmanImage pixels;
  // The same pixels for rotations, with its own transform and filter, so that plain blits never
  // pay for setting and clearing them.
  ge::PixmanImage turned;
  std::string path;  // as loaded; the trace names images by it
  bool opaque = false;
  ge::InkBox ink;  // blending draws nothing outside it
  // The ink of each band of kInkBandRows rows (the last may be shorter), empty boxes included: a
  // foreground mask's ink hugs the screen's edges, and its whole box would be the screen.
  std::vector<ge::InkBox> inkBands;
  // By the angle's bits. Shots keep their angle as they fly, so a fight draws the same few
  // turns frame after frame.
  std::unordered_map<uint32_t, ge::TurnedSprite> turns;
  size_t turnsPixels = 0;
};

namespace ge {

// An image handle together with the pixels it points to.
struct LoadedImage {
  Image handle{};
  GeImageData data;
};

struct Kit {
  Frame frame;
  uint32_t clearColor = 0xff000000;
  std::unordered_map<const Image*, std::unique_ptr<LoadedImage>> images;
  FreeTypeLibrary freeType;  // opened with the first font; outlives the fonts below
  std::unordered_map<const GeFont*, std::unique_ptr<GeFont>> fonts;
  // The host's own: the game's print size and handles never reach it.
  std::unique_ptr<GeFont> canvasFont;
  std::vector<std::unique_ptr<Timer>> timers;
};

// The kit's state, made on first use and dropped by geShutdown.
Kit& kit();

// 0xAABBGGRR as pixman's premultiplied 16-bit colour.
pixman_color_t toPixmanColor(uint32_t color);

// Builds one frame-trace record; made only while the runtime is tracing.
class TraceRecord {
 public:
  explicit TraceRecord(std::string_view op);
  TraceRecord& number(std::string_view key, int64_t value);
  TraceRecord& color(std::string_view key, uint32_t color);
  TraceRecord& text(std::string_view key, std::string_view value);
  TraceRecord& raw(std::string_view key, std::string_view json);
  void send();

 private:
  void key(std::string_view key);
  std::string fields_;
};

bool tracing();

}  // namespace ge
