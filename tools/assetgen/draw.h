// Drawing helpers shared by the picture generators: cairo handles with owners, colours, a
// seeded random source, lettering from a font file, and the PNG and JPEG writers.
#pragma once

#include <cairo-ft.h>
#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace assetgen::draw {

struct SurfaceRelease {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextRelease {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using Context = std::unique_ptr<cairo_t, ContextRelease>;

// A transparent ARGB32 surface.
Surface makeSurface(int width, int height);
Context makeContext(const Surface& surface);
int widthOf(const Surface& surface);
int heightOf(const Surface& surface);

// Writes create the folders on the way; a failed write throws std::runtime_error.
void writePng(const Surface& surface, const std::filesystem::path& file);
void writeJpeg(const Surface& surface, const std::filesystem::path& file, int quality);
void writeText(const std::string& text, const std::filesystem::path& file);
// Reads a PNG or a JPEG (by its extension) back into a surface, for the contact sheet.
Surface readImage(const std::filesystem::path& file);

struct Rgb {
  double r, g, b;
};
constexpr Rgb rgb(std::uint32_t hex) {
  return {((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0};
}
Rgb mix(Rgb a, Rgb b, double t);
Rgb scale(Rgb c, double factor);
void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);
void addStop(cairo_pattern_t* p, double offset, Rgb c, double alpha = 1.0);

// The palette every picture draws from, so the set reads as one hand.
namespace palette {
constexpr Rgb skyTop = rgb(0x0b0820);
constexpr Rgb skyMid = rgb(0x1d1540);
constexpr Rgb skyLow = rgb(0x3a2a62);
constexpr Rgb moon = rgb(0xdff5b0);
constexpr Rgb moonGlow = rgb(0x9fe070);
constexpr Rgb rim = rgb(0xa8f08a);
constexpr Rgb farSilhouette = rgb(0x231a44);
constexpr Rgb midSilhouette = rgb(0x160f2e);
constexpr Rgb nearSilhouette = rgb(0x0b0718);
constexpr Rgb ground = rgb(0x1c1630);
constexpr Rgb pathLit = rgb(0x3c3458);
constexpr Rgb warmLight = rgb(0xffb860);
constexpr Rgb blood = rgb(0xc80a14);
constexpr Rgb bloodDark = rgb(0x6e0008);
constexpr Rgb bone = rgb(0xe8e2cc);
}  // namespace palette

// splitmix64: the same seed gives the same numbers on every machine and library.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  double uniform(double lo, double hi);
  int below(int n);

 private:
  std::uint64_t state_;
};

// A face loaded from a font file, hinting off so the lettering is the same everywhere.
class Font {
 public:
  explicit Font(const std::filesystem::path& file);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  void use(cairo_t* cr, double size) const;

 private:
  cairo_font_face_t* face_ = nullptr;
};

inline const std::filesystem::path kSerifBold =
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";
inline const std::filesystem::path kSansBold =
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline const std::filesystem::path kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Text helpers. x is the centre for the centred forms; y is the baseline.
double textWidth(cairo_t* cr, const std::string& text);
void centredTextPath(cairo_t* cr, const std::string& text, double cx, double baseline,
                     double tracking = 0);
void fillText(cairo_t* cr, const std::string& text, double cx, double baseline, Rgb fill,
              double tracking = 0);

// Shape helpers.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
// A soft round glow: colour at the centre fading to nothing at radius.
void glow(cairo_t* cr, double cx, double cy, double radius, Rgb c, double alpha);
// A thick stroke between two points with round ends.
void segment(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Rgb c,
             double alpha = 1.0);

}  // namespace assetgen::draw
