// What a picture file says of itself before any decoder sees it: its format, told by content,
// and the size its header declares, so that a huge claim is refused before memory is set aside.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace ge {

enum class ImageFormat { Png, Jpeg, Bmp, Tga };

struct DeclaredSize {
  int64_t width;
  int64_t height;
};

// By signature; TGA has none, so a file is taken for one when its header's fields are all
// possible. nullopt for anything else.
std::optional<ImageFormat> formatOf(std::span<const uint8_t> bytes);

// The size in the header of a file of that format; nullopt when the header is cut short or, for
// JPEG, no frame header comes before the image data.
std::optional<DeclaredSize> declaredSize(ImageFormat format, std::span<const uint8_t> bytes);

// False when the file is too short to hold the pixels its header declares, where that can be told
// without decoding (uncompressed and run-length TGA, uncompressed BMP). A decoder given such a
// file sets aside the whole size and makes up what is missing.
bool holdsItsPixels(ImageFormat format, std::span<const uint8_t> bytes, const DeclaredSize& size);

}  // namespace ge
