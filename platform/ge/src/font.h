// A loaded face with its print size, shadow colour and a glyph set per print size.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include <pixman.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>

namespace ge {

// Fonts load at the size the game prints with its system font; their line height is this size.
inline constexpr int kLoadedSize = 13;

struct FaceDeleter {
  void operator()(FT_FaceRec_* face) const { FT_Done_Face(face); }
};

struct GlyphCacheDeleter {
  void operator()(pixman_glyph_cache_t* cache) const { pixman_glyph_cache_destroy(cache); }
};

struct GlyphMetrics {
  int advance = 0;
  bool measured = false;
  bool inked = false;  // false for blanks: nothing to composite
};

// The glyphs of one print size, one per byte value; their masks live in the font's mask cache.
struct GlyphSet {
  FT_Size size = nullptr;  // owned by the face
  std::array<GlyphMetrics, 256> glyphs{};
};

}  // namespace ge

struct GeFont {
  std::unique_ptr<FT_FaceRec_, ge::FaceDeleter> face;  // null: no face found, text draws nothing
  int size = ge::kLoadedSize;
  uint32_t shadow = 0;
  std::unique_ptr<pixman_glyph_cache_t, ge::GlyphCacheDeleter> masks;
  std::unordered_map<int, std::unique_ptr<ge::GlyphSet>> sets;
};

namespace ge {

// A font on the system face at the loaded size; its face is null when the system has none.
std::unique_ptr<GeFont> systemFont();
// Prints text on target at the font's print size; one byte is one character.
void printOn(pixman_image_t* target, GeFont& font, int x, int y, std::string_view text,
             uint32_t color);
// The width of the widest line of text at the font's print size.
int widestLine(GeFont& font, std::string_view text);

}  // namespace ge
