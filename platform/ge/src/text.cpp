// Text: FreeType faces, hinted grey glyph masks cached per print size and composited by pixman.
// One byte is one character, read as Latin-1 so every byte value has a glyph to look up.
#include <ft2build.h>
#include FT_DRIVER_H
#include FT_MODULE_H

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fileio.h"
#include "font.h"
#include "ge.h"
#include "kit.h"
#include "runtime.h"
#include "system_face.h"

namespace ge {
namespace {

constexpr std::string_view kSystemFontPath = "flash0:/font/ltn8.pgf";
// Far above any real face (DejaVu Sans: under 1 MB; the largest CJK faces: about 20 MB).
constexpr size_t kMaxFontBytes = 64 * 1024 * 1024;
constexpr const char* kCapital = "H";
constexpr const char* kDescenders = "gjpqy";

FT_Library freeType() {
  Kit& state = kit();
  if (!state.freeType) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) == 0) {
      // Full hinting snaps stems to whole pixels both ways: crisp at the handheld's small sizes.
      FT_UInt version = TT_INTERPRETER_VERSION_35;
      FT_Property_Set(library, "truetype", "interpreter-version", &version);
      state.freeType.reset(library);
    }
  }
  return state.freeType.get();
}

// Only scalable faces can be printed at any size the game asks for.
std::unique_ptr<FT_FaceRec_, FaceDeleter> openFace(const std::string& file) {
  FT_Library library = freeType();
  FT_Face face = nullptr;
  if (library == nullptr || FT_New_Face(library, file.c_str(), 0, &face) != 0) return nullptr;
  std::unique_ptr<FT_FaceRec_, FaceDeleter> owned(face);
  if (!FT_IS_SCALABLE(face)) return nullptr;
  return owned;
}

bool isControl(unsigned char code) {
  return code < 0x20 || (code >= 0x7f && code < 0xa0);
}

int renderedTop(FT_Face face, char code) {
  if (FT_Load_Char(face, static_cast<unsigned char>(code), FT_LOAD_RENDER) != 0) return 0;
  return face->glyph->bitmap_top;
}

int renderedDepth(FT_Face face, char code) {
  if (FT_Load_Char(face, static_cast<unsigned char>(code), FT_LOAD_RENDER) != 0) return 0;
  return static_cast<int>(face->glyph->bitmap.rows) - face->glyph->bitmap_top;
}

// The largest pixel size at which a capital and the deepest descender together fit in px rows,
// so that lines printed px apart never touch.
void choosePixelSize(FT_Face face, int px) {
  for (int pixels = px; pixels > 1; --pixels) {
    if (FT_Set_Pixel_Sizes(face, 0, pixels) != 0) continue;
    int depth = 0;
    for (const char* c = kDescenders; *c; ++c) depth = std::max(depth, renderedDepth(face, *c));
    if (renderedTop(face, *kCapital) + depth <= px) return;
  }
  FT_Set_Pixel_Sizes(face, 0, 1);
}

GlyphSet& glyphSet(GeFont& font, int px) {
  std::unique_ptr<GlyphSet>& slot = font.sets[px];
  if (!slot) {
    slot = std::make_unique<GlyphSet>();
    FT_New_Size(font.face.get(), &slot->size);
    FT_Activate_Size(slot->size);
    choosePixelSize(font.face.get(), px);
  }
  return *slot;
}

const GlyphMetrics& measure(GeFont& font, GlyphSet& set, unsigned char code) {
  GlyphMetrics& glyph = set.glyphs[code];
  if (glyph.measured) return glyph;
  glyph.measured = true;
  if (isControl(code)) return glyph;
  FT_Face face = font.face.get();
  FT_Activate_Size(set.size);
  if (FT_Load_Char(face, code, FT_LOAD_DEFAULT) != 0) return glyph;
  glyph.advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
  glyph.inked = face->glyph->metrics.width > 0 && face->glyph->metrics.height > 0;
  return glyph;
}

void* glyphKey(unsigned char code) {
  return reinterpret_cast<void*>(uintptr_t{code} + 1);
}

// Renders a glyph into the font's mask cache; the cache must be frozen.
const void* renderMask(GeFont& font, GlyphSet& set, unsigned char code) {
  FT_Face face = font.face.get();
  FT_Activate_Size(set.size);
  if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0) return nullptr;
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0) {
    return nullptr;
  }
  const int width = static_cast<int>(bitmap.width);
  const int height = static_cast<int>(bitmap.rows);
  PixmanImage mask(pixman_image_create_bits(PIXMAN_a8, width, height, nullptr, 0));
  if (!mask) return nullptr;
  auto* rows = reinterpret_cast<uint8_t*>(pixman_image_get_data(mask.get()));
  const int stride = pixman_image_get_stride(mask.get());
  for (int y = 0; y < height; ++y) {
    std::copy_n(bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch, width,
                rows + static_cast<ptrdiff_t>(y) * stride);
  }
  return pixman_glyph_cache_insert(font.masks.get(), &set, glyphKey(code),
                                   -face->glyph->bitmap_left, face->glyph->bitmap_top, mask.get());
}

const void* mask(GeFont& font, GlyphSet& set, unsigned char code) {
  const void* found = pixman_glyph_cache_lookup(font.masks.get(), &set, glyphKey(code));
  return found ? found : renderMask(font, set, code);
}

int lineCount(std::string_view text) {
  return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Glyphs this far off the screen cannot reach it; leaving them out keeps pixman's 32-bit
// coordinates small whatever the print position.
bool nearScreen(int64_t x, int64_t y, int px) {
  const int64_t margin = 4 * int64_t{px} + 64;
  return x > -margin && x < rt::kScreenWidth + margin && y > -margin &&
         y < rt::kScreenHeight + margin;
}

std::string latin1ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xc0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3f));
    }
  }
  return out;
}

void tracePrint(const GeFont& font, int x, int y, std::string_view text, uint32_t color) {
  TraceRecord("print")
      .number("x", x)
      .number("y", y)
      .number("size", font.size)
      .color("color", color)
      .text("text", latin1ToUtf8(text))
      .send();
}

void composeGlyphs(pixman_image_t* target, const std::vector<pixman_glyph_t>& glyphs,
                   pixman_glyph_cache_t* cache, uint32_t color, int offset) {
  const pixman_color_t fill = toPixmanColor(color);
  PixmanImage source(pixman_image_create_solid_fill(&fill));
  pixman_composite_glyphs_no_mask(PIXMAN_OP_OVER, source.get(), target, 0, 0, offset, offset, cache,
                                  static_cast<int>(glyphs.size()), glyphs.data());
}

}  // namespace

void printOn(pixman_image_t* target, GeFont& font, int x, int y, std::string_view text,
             uint32_t color) {
  const int px = font.size;
  GlyphSet& set = glyphSet(font, px);
  std::vector<pixman_glyph_t> glyphs;
  glyphs.reserve(text.size());
  pixman_glyph_cache_freeze(font.masks.get());
  int64_t penX = x;
  int64_t baseline = int64_t{y} + px;
  for (char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (code == '\n') {
      penX = x;
      baseline += px;
      continue;
    }
    const GlyphMetrics& glyph = measure(font, set, code);
    if (glyph.inked && nearScreen(penX, baseline, px)) {
      if (const void* m = mask(font, set, code)) {
        glyphs.push_back({static_cast<int>(penX), static_cast<int>(baseline), m});
      }
    }
    penX += glyph.advance;
  }
  if (!glyphs.empty()) {
    constexpr int kShadowOffset = 1;
    if (font.shadow != 0)
      composeGlyphs(target, glyphs, font.masks.get(), font.shadow, kShadowOffset);
    composeGlyphs(target, glyphs, font.masks.get(), color, 0);
  }
  pixman_glyph_cache_thaw(font.masks.get());
}

std::unique_ptr<GeFont> systemFont() {
  auto font = std::make_unique<GeFont>();
  const std::string file = systemFontFile();
  if (!file.empty()) font->face = openFace(file);
  font->masks.reset(pixman_glyph_cache_create());
  return font;
}

// A text with line breaks measures as its widest line, the box a player sees it fill.
int widestLine(GeFont& font, std::string_view text) {
  GlyphSet& set = glyphSet(font, font.size);
  int64_t widest = 0;
  int64_t line = 0;
  for (char c : text) {
    const auto code = static_cast<unsigned char>(c);
    line = code == '\n' ? 0 : line + measure(font, set, code).advance;
    widest = std::max(widest, line);
  }
  return static_cast<int>(std::min<int64_t>(widest, INT32_MAX));
}

}  // namespace ge

IntraFont* geLoadIntraFont(const char* path) {
  if (path == nullptr) return nullptr;
  auto font = std::make_unique<GeFont>();
  if (path == ge::kSystemFontPath) {
    font = ge::systemFont();
    if (!font->face) {
      std::fprintf(stderr, "ge: no %s font found for %s; its text will not be drawn\n",
                   ge::kSystemFontFamily, path);
    }
  } else {
    // A device or a FIFO in a font's place is never handed to FreeType.
    const std::filesystem::path file = checkedAsset(path, ge::kMaxFontBytes);
    if (!file.empty()) font->face = ge::openFace(file);
    if (!font->face) {
      std::fprintf(stderr, "ge: \"%s\" is no font\n", readPath(path).c_str());
      return nullptr;
    }
    font->masks.reset(pixman_glyph_cache_create());
  }
  IntraFont* handle = font.get();
  ge::kit().fonts.emplace(handle, std::move(font));
  return handle;
}

void geFreeIntraFont(IntraFont* font) {
  if (font != nullptr) ge::kit().fonts.erase(font);
}

// A size below one pixel cannot be printed; the font keeps the size it has.
void geIntraFontSize(IntraFont* font, int px) {
  if (font != nullptr && px > 0) font->size = px;
}

void geIntraFontShadowColor(IntraFont* font, uint32_t color) {
  if (font != nullptr) font->shadow = color;
}

void geIntraFontPrintScreen(int x, int y, IntraFont* font, const char* text, uint32_t color) {
  if (font == nullptr || text == nullptr) return;
  if (ge::tracing()) ge::tracePrint(*font, x, y, text, color);
  if (font->face && font->masks) ge::printOn(ge::kit().frame.target(), *font, x, y, text, color);
}

int geFontTextWidth(IntraFont* font, const char* text) {
  if (font == nullptr || text == nullptr || !font->face) return 0;
  return ge::widestLine(*font, text);
}

// The line height is the size the font was loaded at, whatever the print size is now.
int geFontTextHeight(IntraFont* font, const char* text) {
  if (font == nullptr || text == nullptr) return 0;
  return ge::kLoadedSize * ge::lineCount(text);
}
