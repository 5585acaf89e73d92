/*
 * Loads any image SDL_image reads, converts it to ARGB8888 and copies it into a Picture. Each
 * surface is freed by its unique_ptr on every return path.
 */
#include "png_pixels.h"

#include <cstring>
#include <memory>

#include <SDL.h>
#include <SDL_image.h>

namespace testsupport {

std::optional<Picture> readPicture(const std::string& file) {
  struct Free {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
  };
  std::unique_ptr<SDL_Surface, Free> loaded(IMG_Load(file.c_str()));
  if (!loaded) return std::nullopt;
  std::unique_ptr<SDL_Surface, Free> argb(
      SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb) return std::nullopt;
  Picture picture{argb->w, argb->h, std::vector<uint32_t>(static_cast<size_t>(argb->w) * argb->h)};
  // Rows are copied one by one because a surface's pitch may exceed its width times four, while
  // Picture packs its rows with no gap.
  for (int y = 0; y < argb->h; ++y)
    std::memcpy(&picture.argb[static_cast<size_t>(y) * argb->w],
                static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch,
                static_cast<size_t>(argb->w) * sizeof(uint32_t));
  return picture;
}

}  // namespace testsupport
