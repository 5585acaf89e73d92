// The kit's state, the frames and their swap, the clear, the trace records and memory blocks.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "font.h"
#include "ge.h"
#include "ge_host.h"
#include "kit.h"
#include "runtime.h"

namespace ge {
namespace {

constexpr size_t kFramePixels = size_t{rt::kScreenWidth} * rt::kScreenHeight;
constexpr int kFrameStride = rt::kScreenWidth * 4;
constexpr uint32_t kOpaqueBlack = 0xff000000;

std::unique_ptr<Kit>& kitSlot() {
  static std::unique_ptr<Kit> instance;
  return instance;
}

uint16_t premultiplied16(uint32_t channel, uint32_t alpha) {
  const uint32_t value8 = (channel * alpha + 127) / 255;
  return static_cast<uint16_t>(value8 * 257);
}

}  // namespace

void FreeTypeDeleter::operator()(FT_LibraryRec_* library) const {
  FT_Done_FreeType(library);
}

Frame::Frame() {
  for (size_t i = 0; i < buffers_.size(); ++i) {
    buffers_[i].assign(kFramePixels, kOpaqueBlack);
    images_[i].reset(pixman_image_create_bits(PIXMAN_a8r8g8b8, rt::kScreenWidth, rt::kScreenHeight,
                                              buffers_[i].data(), kFrameStride));
  }
}

void Frame::swap() {
  catchUp();
  rt::current().present(buffers_[back_].data());
  back_ = 1 - back_;
  // Drawing goes on over the frame just shown, as a player expects of screens that only add to
  // it (a fade over the last picture) rather than over the one shown two swaps ago.
  owesCopy_ = true;
}

void Frame::catchUp() {
  if (!owesCopy_) return;
  owesCopy_ = false;
  std::memcpy(buffers_[back_].data(), buffers_[1 - back_].data(), kFramePixels * sizeof(uint32_t));
}

Kit& kit() {
  auto& slot = kitSlot();
  if (!slot) slot = std::make_unique<Kit>();
  return *slot;
}

pixman_color_t toPixmanColor(uint32_t color) {
  const uint32_t red = color & 0xff;
  const uint32_t green = (color >> 8) & 0xff;
  const uint32_t blue = (color >> 16) & 0xff;
  const uint32_t alpha = color >> 24;
  return {premultiplied16(red, alpha), premultiplied16(green, alpha), premultiplied16(blue, alpha),
          static_cast<uint16_t>(alpha * 257)};
}

bool tracing() {
  return rt::current().tracing();
}

TraceRecord::TraceRecord(std::string_view op) {
  fields_ = "\"op\":\"";
  fields_ += op;
  fields_ += '"';
}

void TraceRecord::key(std::string_view key) {
  fields_ += ",\"";
  fields_ += key;
  fields_ += "\":";
}

TraceRecord& TraceRecord::number(std::string_view name, int64_t value) {
  key(name);
  char digits[24];
  std::snprintf(digits, sizeof digits, "%" PRId64, value);
  fields_ += digits;
  return *this;
}

TraceRecord& TraceRecord::color(std::string_view name, uint32_t value) {
  return text(name, rt::hexColor(value));
}

TraceRecord& TraceRecord::text(std::string_view name, std::string_view value) {
  key(name);
  fields_ += '"';
  fields_ += rt::jsonEscape(value);
  fields_ += '"';
  return *this;
}

TraceRecord& TraceRecord::raw(std::string_view name, std::string_view json) {
  key(name);
  fields_ += json;
  return *this;
}

void TraceRecord::send() {
  rt::current().trace(fields_);
}

}  // namespace ge

void geInit() {
  ge::kit();
}

void geClearColor(uint32_t color) {
  ge::kit().clearColor = color;
}

void geClearScreen() {
  ge::Kit& kit = ge::kit();
  if (ge::tracing()) ge::TraceRecord("clear").color("color", kit.clearColor).send();
  const pixman_color_t color = ge::toPixmanColor(kit.clearColor);
  const pixman_rectangle16_t whole{0, 0, rt::kScreenWidth, rt::kScreenHeight};
  pixman_image_fill_rectangles(PIXMAN_OP_SRC, kit.frame.wholeTarget(), &color, 1, &whole);
}

void geSwapBuffers() {
  if (ge::tracing()) ge::TraceRecord("swap").send();
  ge::kit().frame.swap();
}

void* geMalloc(size_t size) {
  // Callers never test the result, so running out of memory stops here with a clear message
  // instead of a stray null pointer later.
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) {
    std::fprintf(stderr, "ge: out of memory (%zu bytes)\n", size);
    std::abort();
  }
  return block;
}

void geFree(void* block) {
  std::free(block);
}

void geShutdown() {
  ge::kitSlot().reset();
}

const uint32_t* geFramePixels() {
  return ge::kit().frame.pixels();
}
