// Pictures read back for checks: screenshots and generated assets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;  // 0xAARRGGBB, row by row
  uint32_t at(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
};

// Any image SDL2_image reads; nullopt when it can't.
std::optional<Picture> readPicture(const std::string& file);

}  // namespace testsupport
