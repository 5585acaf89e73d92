#include "png.h"

#include <memory>

#include <SDL.h>
#include <SDL_image.h>
#include <runtime.h>

namespace host {

namespace {
struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
}  // namespace

bool saveFramePng(std::span<const uint32_t> frame, const std::filesystem::path& file,
                  std::string& error) {
  std::unique_ptr<SDL_Surface, SurfaceFree> rgb(SDL_CreateRGBSurfaceWithFormat(
      0, rt::kScreenWidth, rt::kScreenHeight, 24, SDL_PIXELFORMAT_RGB24));
  if (!rgb) {
    error = SDL_GetError();
    return false;
  }
  // Premultiplied colour is already the colour over black, so alpha is simply dropped.
  for (int y = 0; y < rt::kScreenHeight; ++y) {
    auto* row = static_cast<uint8_t*>(rgb->pixels) + y * rgb->pitch;
    for (int x = 0; x < rt::kScreenWidth; ++x) {
      const uint32_t p = frame[y * rt::kScreenWidth + x];
      row[3 * x] = static_cast<uint8_t>(p >> 16);
      row[3 * x + 1] = static_cast<uint8_t>(p >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(p);
    }
  }
  // The file is closed here, not by the encoder, whose close would hide a full disk.
  SDL_RWops* out = SDL_RWFromFile(file.c_str(), "wb");
  const bool saved = out != nullptr && IMG_SavePNG_RW(rgb.get(), out, 0) == 0;
  const bool closed = out != nullptr && SDL_RWclose(out) == 0;
  if (!saved || !closed) {
    error = "cannot save \"" + file.string() + "\": " + SDL_GetError();
    return false;
  }
  return true;
}

}  // namespace host
