// Image files: decoded by SDL2_image, kept as premultiplied a8r8g8b8; a visible stand-in for any
// file that cannot be used.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <span>
#include <string>

#include "ge.h"
#include "kit.h"
#include "runtime.h"

namespace ge {
namespace {

constexpr int kLargestSide = 4096;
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

PixmanImage createImage(int width, int height) {
  return PixmanImage(pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, nullptr, 0));
}

std::span<uint32_t> row(pixman_image_t* image, int y) {
  const int stride = pixman_image_get_stride(image) / 4;
  return {pixman_image_get_data(image) + static_cast<size_t>(y) * stride,
          static_cast<size_t>(pixman_image_get_width(image))};
}

// TGA has no signature, so content detection cannot name it; it is tried last. On failure the
// problem reported is the first decoder's, which knows the format.
Surface decodeFile(const char* path, std::string& problem) {
  std::unique_ptr<SDL_RWops, RwDeleter> rw(SDL_RWFromFile(path, "rb"));
  if (!rw) {
    problem = SDL_GetError();
    return nullptr;
  }
  Surface surface(IMG_Load_RW(rw.get(), 0));
  if (!surface) {
    problem = SDL_GetError();
    SDL_RWseek(rw.get(), 0, RW_SEEK_SET);
    surface.reset(IMG_LoadTGA_RW(rw.get()));
  }
  return surface;
}

Decoded toPremultiplied(SDL_Surface* surface) {
  Surface argb(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb) return {nullptr, SDL_GetError()};
  PixmanImage pixels = createImage(argb->w, argb->h);
  if (!pixels) return {nullptr, "out of memory"};
  if (SDL_PremultiplyAlpha(argb->w, argb->h, SDL_PIXELFORMAT_ARGB8888, argb->pixels, argb->pitch,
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

bool isOpaque(pixman_image_t* image) {
  for (int y = 0; y < pixman_image_get_height(image); ++y) {
    for (uint32_t pixel : row(image, y)) {
      if ((pixel >> 24) != 0xff) return false;
    }
  }
  return true;
}

InkBox inkBox(pixman_image_t* image) {
  InkBox box{pixman_image_get_width(image), pixman_image_get_height(image), 0, 0};
  for (int y = 0; y < pixman_image_get_height(image); ++y) {
    const std::span<uint32_t> pixels = row(image, y);
    for (int x = 0; x < static_cast<int>(pixels.size()); ++x) {
      if ((pixels[x] >> 24) == 0) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
             std::max(box.bottom, y + 1)};
    }
  }
  return box;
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
                 rt::current().fullPath(loaded->data.path).c_str(), decoded.problem.c_str());
    decoded.pixels = ge::placeholder();
  }
  GeImageData& data = loaded->data;
  data.pixels = std::move(decoded.pixels);
  data.opaque = ge::isOpaque(data.pixels.get());
  data.ink = ge::inkBox(data.pixels.get());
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
