#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace host {

// Saves a 480 x 272 premultiplied 0xAARRGGBB frame as an RGB PNG, as it shows on a black screen.
// Returns false with error set when the file can't be written.
bool saveFramePng(std::span<const uint32_t> frame, const std::filesystem::path& file,
                  std::string& error);

}  // namespace host
