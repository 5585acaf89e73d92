// Image files: decoded by SDL2_image, kept as premultiplied a8r8g8b8; a visible stand-in for any
// file that cannot be used.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fileio.h"
#include "ge.h"
#include "image_header.h"
#include "kit.h"
#include "runtime.h"

namespace ge {
namespace {

constexpr int kLargestSide = 4096;
// The largest picture of the game is under 100 KB; a file far past that (a link to a device, a
// sparse file) is refused before it is read.
constexpr size_t kMaxPictureBytes = 16 * 1024 * 1024;
constexpr int kPlaceholderSide = 16;
constexpr int kPlaceholderCell = 4;
constexpr uint32_t kPlaceholderMagenta = 0xffff00ff;  // a8r8g8b8
constexpr uint32_t kPlaceholderBlack = 0xff000000;

struct RwDeleter {
  void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};
struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct Decoded {
  PixmanImage pixels;
  std::string problem;  // empty when decoded
};

// Not cleared: every caller writes each pixel.
PixmanImage createImage(int width, int height) {
  return PixmanImage(pixman_image_create_bits_no_clear(PIXMAN_a8r8g8b8, width, height, nullptr, 0));
}

std::span<uint32_t> row(pixman_image_t* image, int y) {
  const int stride = pixman_image_get_stride(image) / 4;
  return {pixman_image_get_data(image) + static_cast<size_t>(y) * stride,
          static_cast<size_t>(pixman_image_get_width(image))};
}

SDL_Surface* decodeAs(ImageFormat format, SDL_RWops* rw) {
  switch (format) {
    case ImageFormat::Png:
      return IMG_LoadPNG_RW(rw);
    case ImageFormat::Jpeg:
      return IMG_LoadJPG_RW(rw);
    case ImageFormat::Bmp:
      return IMG_LoadBMP_RW(rw);
    case ImageFormat::Tga:
      return IMG_LoadTGA_RW(rw);
  }
  return nullptr;
}

// Only the four formats the game's files come in are decoded, and only once the header's size is
// known to fit: a decoder sets aside the memory its header claims before reading a pixel.
Surface decodeFile(const char* path, std::string& problem) {
  // The whole file, read before any decoder runs so that its header can be checked first.
  std::string file;
  if (!readAsset(path, kMaxPictureBytes, file)) {
    problem = errno == EFBIG ? "larger than " + std::to_string(kMaxPictureBytes >> 20) + " MB"
                             : fileError(errno);
    return nullptr;
  }
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(file.data()), file.size());
  if (bytes.empty()) {
    problem = "empty file";
    return nullptr;
  }
  const std::optional<ImageFormat> format = formatOf(bytes);
  if (!format) {
    problem = "not a PNG, JPEG, BMP or TGA picture";
    return nullptr;
  }
  const std::optional<DeclaredSize> size = declaredSize(*format, bytes);
  if (!size) {
    problem = "no size in its header";
    return nullptr;
  }
  if (size->width > kLargestSide || size->height > kLargestSide) {
    problem = "its header says " + std::to_string(size->width) + " x " +
              std::to_string(size->height) + ", larger than 4096 x 4096";
    return nullptr;
  }
  if (!holdsItsPixels(*format, bytes, *size)) {
    problem = "cut short: its header says " + std::to_string(size->width) + " x " +
              std::to_string(size->height);
    return nullptr;
  }
  std::unique_ptr<SDL_RWops, RwDeleter> rw(
      SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())));
  Surface surface(rw ? decodeAs(*format, rw.get()) : nullptr);
  if (!surface) problem = SDL_GetError();
  return surface;
}

uint32_t premultiplied(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  if (a == 0xff) return 0xff000000u | r << 16 | g << 8 | b;  // most pixels: nothing to scale
  const auto scale = [a](uint32_t c) { return (c * a + 127) / 255; };
  return a << 24 | scale(r) << 16 | scale(g) << 8 | scale(b);
}

// The layouts the PNG and JPEG decoders give, read straight into the kit's pixels; false for
// any other.
bool premultiplyBytes(const SDL_Surface& from, pixman_image_t* to) {
  const Uint32 format = from.format->format;
  if (format != SDL_PIXELFORMAT_RGBA32 && format != SDL_PIXELFORMAT_RGB24) return false;
  const bool alpha = format == SDL_PIXELFORMAT_RGBA32;
  const int step = alpha ? 4 : 3;
  for (int y = 0; y < from.h; ++y) {
    const auto* in = static_cast<const uint8_t*>(from.pixels) + static_cast<size_t>(y) * from.pitch;
    std::span<uint32_t> out = row(to, y);
    for (int x = 0; x < from.w; ++x, in += step)
      out[x] = premultiplied(in[0], in[1], in[2], alpha ? in[3] : 0xff);
  }
  return true;
}

// Any other layout goes through SDL's conversion first (a palette, say).
Decoded toPremultiplied(SDL_Surface* surface) {
  PixmanImage pixels = createImage(surface->w, surface->h);
  if (!pixels) return {nullptr, "out of memory"};
  if (premultiplyBytes(*surface, pixels.get())) return {std::move(pixels), {}};
  Surface argb(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb ||
      SDL_PremultiplyAlpha(argb->w, argb->h, SDL_PIXELFORMAT_ARGB8888, argb->pixels, argb->pitch,
                           SDL_PIXELFORMAT_ARGB8888, pixman_image_get_data(pixels.get()),
                           pixman_image_get_stride(pixels.get())) != 0) {
    return {nullptr, SDL_GetError()};
  }
  return {std::move(pixels), {}};
}

Decoded decode(const char* path) {
  std::string problem;
  Surface surface = decodeFile(path, problem);
  if (!surface) return {nullptr, problem};
  if (surface->w <= 0 || surface->h <= 0) return {nullptr, "no pixels"};
  // The decoders agree with the header checked above; this stays as the kit's own guarantee.
  if (surface->w > kLargestSide || surface->h > kLargestSide) {
    return {nullptr, "larger than 4096 x 4096"};
  }
  return toPremultiplied(surface.get());
}

PixmanImage placeholder() {
  PixmanImage image = createImage(kPlaceholderSide, kPlaceholderSide);
  for (int y = 0; y < kPlaceholderSide; ++y) {
    std::span<uint32_t> pixels = row(image.get(), y);
    for (int x = 0; x < kPlaceholderSide; ++x) {
      const bool magenta = (x / kPlaceholderCell + y / kPlaceholderCell) % 2 == 0;
      pixels[x] = magenta ? kPlaceholderMagenta : kPlaceholderBlack;
    }
  }
  return image;
}

struct Coverage {
  bool opaque = true;
  InkBox ink;
  std::vector<InkBox> bands;
};

// One pass over the pixels: whether all are opaque, and where the ink is, whole and by band.
Coverage coverageOf(pixman_image_t* image) {
  const int width = pixman_image_get_width(image), height = pixman_image_get_height(image);
  const auto clear = [](uint32_t pixel) { return (pixel >> 24) == 0; };
  const auto merge = [](InkBox& box, const InkBox& part) {
    if (part.left >= part.right) return;
    box = {std::min(box.left, part.left), std::min(box.top, part.top),
           std::max(box.right, part.right), std::max(box.bottom, part.bottom)};
  };
  Coverage coverage;
  coverage.ink = {width, height, 0, 0};
  for (int y = 0; y < height; ++y) {
    if (y % kInkBandRows == 0) coverage.bands.push_back({width, y + kInkBandRows, 0, y});
    const std::span<uint32_t> pixels = row(image, y);
    coverage.opaque = coverage.opaque && std::all_of(pixels.begin(), pixels.end(),
                                                     [](uint32_t p) { return (p >> 24) == 0xff; });
    const auto first = std::find_if_not(pixels.begin(), pixels.end(), clear);
    if (first == pixels.end()) continue;
    const auto last = std::find_if_not(pixels.rbegin(), pixels.rend(), clear);
    merge(coverage.bands.back(), {static_cast<int>(first - pixels.begin()), y,
                                  static_cast<int>(pixels.rend() - last), y + 1});
  }
  for (const InkBox& band : coverage.bands) merge(coverage.ink, band);
  return coverage;
}

// Shares the pixels; bilinear filtering stays set, only the transform changes per rotation.
PixmanImage turnedView(pixman_image_t* image) {
  PixmanImage view(pixman_image_create_bits(
      PIXMAN_a8r8g8b8, pixman_image_get_width(image), pixman_image_get_height(image),
      pixman_image_get_data(image), pixman_image_get_stride(image)));
  if (view) pixman_image_set_filter(view.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
  return view;
}

}  // namespace
}  // namespace ge

Image* geLoadImage(const char* path) {
  auto loaded = std::make_unique<ge::LoadedImage>();
  loaded->data.path = path ? path : "";
  ge::Decoded decoded = path ? ge::decode(path) : ge::Decoded{nullptr, "no path"};
  if (!decoded.pixels) {
    std::fprintf(stderr, "ge: cannot load image \"%s\" (%s); showing a placeholder\n",
                 readPath(loaded->data.path).c_str(), decoded.problem.c_str());
    decoded.pixels = ge::placeholder();
  }
  GeImageData& data = loaded->data;
  data.pixels = std::move(decoded.pixels);
  ge::Coverage coverage = ge::coverageOf(data.pixels.get());
  data.opaque = coverage.opaque;
  data.ink = coverage.ink;
  data.inkBands = std::move(coverage.bands);
  data.turned = ge::turnedView(data.pixels.get());
  loaded->handle = {pixman_image_get_width(data.pixels.get()),
                    pixman_image_get_height(data.pixels.get()), &data};
  Image* handle = &loaded->handle;
  ge::kit().images.emplace(handle, std::move(loaded));
  return handle;
}

void geFreeImage(Image* image) {
  if (image != nullptr) ge::kit().images.erase(image);
}

// Images are already in the one layout every composite reads fastest; there is nothing to reorder.
void geSwizzle(Image*) {}
