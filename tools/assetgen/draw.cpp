/*
 * Implements the drawing helpers the asset generator shares. These cover creating cairo image
 * surfaces and contexts, writing them as PNG, JPEG or text, and reading PNG or JPEG back. They
 * also cover colour arithmetic, a seeded generator, fonts loaded through FreeType, centred
 * lettering, and a few shapes. Surfaces are ARGB32 with premultiplied alpha, so the JPEG writer
 * un-premultiplies each pixel and the reader builds opaque ones. Writers create missing parent
 * folders and throw std::runtime_error on failure. roundedRect, ellipse and centredTextPath only
 * add to the current path for the caller to fill, while glow, segment and fillText set their own
 * source and draw at once.
 */
#include "draw.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <jpeglib.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace assetgen::draw {

namespace fs = std::filesystem;

Surface makeSurface(int width, int height) {
  // cairo reports failure through the surface's status rather than a null pointer, so the status
  // must be checked here.
  Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot create a surface");
  return s;
}

Context makeContext(const Surface& surface) {
  Context cr(cairo_create(surface.get()));
  cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_GOOD);
  return cr;
}

int widthOf(const Surface& surface) {
  return cairo_image_surface_get_width(surface.get());
}
int heightOf(const Surface& surface) {
  return cairo_image_surface_get_height(surface.get());
}

static void makeParent(const fs::path& file) {
  if (file.has_parent_path()) fs::create_directories(file.parent_path());
}

void writePng(const Surface& surface, const fs::path& file) {
  makeParent(file);
  // Flushing makes cairo finish pending drawing before the pixels are read out.
  cairo_surface_flush(surface.get());
  if (cairo_surface_write_to_png(surface.get(), file.c_str()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot write " + file.string());
}

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File openFile(const fs::path& file, const char* mode) {
  File f(std::fopen(file.c_str(), mode));
  if (!f) throw std::runtime_error("cannot open " + file.string());
  return f;
}

// Un-premultiplies one ARGB32 pixel into 8-bit RGB (the JPEG has no alpha; opaque in practice).
void toRgb(std::uint32_t argb, unsigned char* out) {
  const unsigned a = argb >> 24;
  for (int c = 0; c < 3; ++c) {
    // The shift 16 - 8 * c takes red, green and blue from bits 16, 8 and 0 in turn.
    const unsigned v = (argb >> (16 - 8 * c)) & 0xff;
    // For example, alpha 128 with a stored channel of 64 gives (64 * 255 + 64) / 128 = 128, the
    // straight value. Alpha 0 gives black instead of dividing by zero, and min caps rounding
    // overshoot at 255.
    out[c] = static_cast<unsigned char>(a == 0 ? 0 : std::min(255u, (v * 255 + a / 2) / a));
  }
}

}  // namespace

void writeJpeg(const Surface& surface, const fs::path& file, int quality) {
  makeParent(file);
  cairo_surface_flush(surface.get());
  const int w = widthOf(surface), h = heightOf(surface);
  // Rows are addressed by cairo's stride, which may be larger than width * 4 bytes.
  const int stride = cairo_image_surface_get_stride(surface.get());
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  File out = openFile(file, "wb");

  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, out.get());
  // These fields must be set before jpeg_set_defaults, which reads in_color_space to choose its
  // defaults.
  cinfo.image_width = static_cast<JDIMENSION>(w);
  cinfo.image_height = static_cast<JDIMENSION>(h);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  // Full-resolution chroma: the thin rim lights and the red would smear at 4:2:0.
  for (int c = 0; c < 3; ++c)
    cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
  jpeg_start_compress(&cinfo, TRUE);
  // One RGB row is reused for every scanline and handed to libjpeg one line at a time.
  std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    // cairo keeps each ARGB32 pixel as a native-endian 32-bit word, so reading it as uint32_t puts
    // alpha in the top byte on any byte order.
    const auto* px = reinterpret_cast<const std::uint32_t*>(data + cinfo.next_scanline * stride);
    for (int x = 0; x < w; ++x) toRgb(px[x], &row[static_cast<size_t>(x) * 3]);
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // Write errors seen by stdio are checked only after libjpeg has flushed its buffers. The file is
  // closed when out goes out of scope.
  if (std::ferror(out.get())) throw std::runtime_error("cannot write " + file.string());
}

void writeText(const std::string& text, const fs::path& file) {
  makeParent(file);
  // Binary mode keeps the text's newlines as given, and trunc drops any earlier content.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

static Surface readJpeg(const fs::path& file) {
  File in = openFile(file, "rb");
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, in.get());
  jpeg_read_header(&cinfo, TRUE);
  // Asking for RGB output makes each decoded row three bytes per pixel, matching the size of row.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  const int w = static_cast<int>(cinfo.output_width), h = static_cast<int>(cinfo.output_height);
  Surface s = makeSurface(w, h);
  unsigned char* data = cairo_image_surface_get_data(s.get());
  const int stride = cairo_image_surface_get_stride(s.get());
  std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    auto* px = reinterpret_cast<std::uint32_t*>(data + cinfo.output_scanline * stride);
    JSAMPROW rows[] = {row.data()};
    jpeg_read_scanlines(&cinfo, rows, 1);
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = &row[static_cast<size_t>(x) * 3];
      // JPEG has no alpha, so each pixel gets alpha 0xff, where premultiplied and straight values
      // are the same.
      px[x] = 0xff000000u | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  // mark_dirty tells cairo the pixels were written directly, so later drawing or reading sees
  // them.
  cairo_surface_mark_dirty(s.get());
  return s;
}

Surface readImage(const fs::path& file) {
  // Only the .jpg extension selects the JPEG reader; any other name goes to cairo's PNG loader.
  if (file.extension() == ".jpg") return readJpeg(file);
  Surface s(cairo_image_surface_create_from_png(file.c_str()));
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot read " + file.string());
  return s;
}

Rgb mix(Rgb a, Rgb b, double t) {
  // t = 0 gives a, t = 1 gives b and 0.5 the midpoint, channel by channel.
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb scale(Rgb c, double factor) {
  // Each channel is capped at 1 but not floored, so a factor of 2 on 0.6 gives 1.
  return {std::min(1.0, c.r * factor), std::min(1.0, c.g * factor), std::min(1.0, c.b * factor)};
}

void setColor(cairo_t* cr, Rgb c, double alpha) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void addStop(cairo_pattern_t* p, double offset, Rgb c, double alpha) {
  cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, alpha);
}

std::uint64_t Rng::next() {
  // The state advances by a fixed odd constant, and the output is that state mixed by two
  // xor-shift-multiply rounds and a final xor-shift. The sequence therefore depends only on the
  // seed and the number of calls.
  std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

double Rng::uniform(double lo, double hi) {
  // The top 53 bits times 2^-53 give a double in [0, 1), which is then mapped onto [lo, hi).
  // uniform(22, 46) runs from 22 up to just below 46.
  return lo + (hi - lo) * static_cast<double>(next() >> 11) * 0x1.0p-53;
}

int Rng::below(int n) {
  // The remainder of the 64-bit output gives 0 to n-1, so below(2) returns 0 or 1.
  return static_cast<int>(next() % static_cast<std::uint64_t>(n));
}

struct FreeTypeFace {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // A face belongs to its library, so the face is freed before the library.
  ~FreeTypeFace() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

// Only the key's address matters: it is the slot under which cairo keeps the FreeType owner.
static const cairo_user_data_key_t kFreeTypeKey{};

// cairo may keep the face in its caches after we let go of it, so the FreeType face is handed to
// the cairo face and freed by it when its last reference goes.
Font::Font(const fs::path& file) {
  auto ft = std::make_unique<FreeTypeFace>();
  // If either call fails, ft still owns the struct, and its destructor frees whatever was created.
  if (FT_Init_FreeType(&ft->library) || FT_New_Face(ft->library, file.c_str(), 0, &ft->face))
    throw std::runtime_error("cannot load font " + file.string());
  face_ = cairo_ft_font_face_create_for_ft_face(ft->face, FT_LOAD_NO_HINTING);
  // release() hands the pointer to cairo, so ft no longer frees it. The lambda later deletes face
  // and library together.
  cairo_font_face_set_user_data(face_, &kFreeTypeKey, ft.release(),
                                [](void* p) { delete static_cast<FreeTypeFace*>(p); });
}

Font::~Font() {
  // Drops this Font's reference. The FreeType data stays alive while cairo still holds the face.
  cairo_font_face_destroy(face_);
}

void Font::use(cairo_t* cr, double size) const {
  cairo_set_font_face(cr, face_);
  cairo_set_font_size(cr, size);
  // cairo_set_font_options copies the options into the context, so they can be destroyed straight
  // after.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

double textWidth(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  // x_advance is where the next glyph would start, not the inked width.
  return e.x_advance;
}

void centredTextPath(cairo_t* cr, const std::string& text, double cx, double baseline,
                     double tracking) {
  double total = 0;
  // With tracking, the width is the sum of single-glyph advances plus tracking between them. Three
  // glyphs of 10 with tracking 2 total 34. Without tracking, the whole string is measured in one
  // piece instead.
  for (char ch : text) total += textWidth(cr, std::string(1, ch)) + tracking;
  total -= tracking;
  if (tracking == 0) total = textWidth(cr, text);
  // Starting half the total left of cx centres the run on cx.
  double x = cx - total / 2;
  if (tracking == 0) {
    cairo_move_to(cr, x, baseline);
    cairo_text_path(cr, text.c_str());
    return;
  }
  // With tracking, each char is placed on its own and advanced by its own width plus tracking,
  // matching the total measured above.
  for (char ch : text) {
    const std::string one(1, ch);
    cairo_move_to(cr, x, baseline);
    cairo_text_path(cr, one.c_str());
    x += textWidth(cr, one) + tracking;
  }
}

void fillText(cairo_t* cr, const std::string& text, double cx, double baseline, Rgb fill,
              double tracking) {
  centredTextPath(cr, text, cx, baseline, tracking);
  setColor(cr, fill);
  cairo_fill(cr);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  // Four quarter arcs run clockwise from the top-right corner, and cairo joins them with straight
  // lines. r should not exceed half of w or h, or the arcs overlap.
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  // Scaling a unit circle makes the ellipse. cairo stores path points in device space, so restore
  // undoes the transform but keeps the path. new_sub_path avoids a line from any current point.
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
}

void glow(cairo_t* cr, double cx, double cy, double radius, Rgb c, double alpha) {
  // The gradient goes from alpha at the centre, through 45% of it at 0.4 of the radius, to zero at
  // the edge; the disc is filled, then the pattern freed.
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
  addStop(p, 0, c, alpha);
  addStop(p, 0.4, c, alpha * 0.45);
  addStop(p, 1, c, 0);
  cairo_set_source(cr, p);
  cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void segment(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Rgb c,
             double alpha) {
  // save/restore keeps the cap, width and colour from carrying over into later drawing.
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, width);
  setColor(cr, c, alpha);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace assetgen::draw
