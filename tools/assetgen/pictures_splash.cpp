// The three start-up cards: the studio Kestrin, the label Valmoor, and Tarsque presenting the
// game. Each is an emblem over its name on the night palette, calm enough to hold for 3 s.
#include <cmath>

#include "draw.h"
#include "draw_assets.h"
#include "draw_scene.h"

namespace assetgen {

using namespace draw;
using scene::kScreenH;
using scene::kScreenW;

namespace {

// Fills the whole surface with a radial fade from `centre` near the middle to almost black at the
// edges, so it must run before anything else is drawn. The gradient's outer circle has a radius of
// `kScreenW * 0.65` and its centre sits 16 px below the inner one. The pattern can be destroyed
// right after painting because `cairo_set_source` keeps its own reference.
void cardGround(cairo_t* cr, Rgb centre) {
  cairo_pattern_t* g = cairo_pattern_create_radial(240, 120, 10, 240, 136, kScreenW * 0.65);
  addStop(g, 0, centre);
  addStop(g, 1, rgb(0x030208));
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
}

void caption(cairo_t* cr, const std::string& name, const std::string& line, double baseline,
             Rgb colour) {
  const Font serif(kSerifBold), sans(kSans);
  serif.use(cr, 30);
  fillText(cr, name, 240, baseline, colour, 3);
  sans.use(cr, 10);
  fillText(cr, line, 240, baseline + 20, mix(colour, rgb(0x000000), 0.35), 4);
}

// A kestrel hovering: wings spread in a shallow W, tail fanned, head turned down to hunt.
void kestrel(cairo_t* cr, double cx, double cy) {
  const Rgb body = rgb(0xd88a40), dark = rgb(0x5a2a10);
  // The save and restore around the drawing undo the translation, so the caller's coordinates are
  // unchanged afterwards.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // `side` takes only the values -1 and 1, and every x is multiplied by it to mirror the wing.
  // Both wings build up one path that is filled once, with a single gradient.
  for (int side = -1; side <= 1; side += 2) {
    cairo_move_to(cr, 0, -6);
    cairo_curve_to(cr, side * 18, -22, side * 40, -20, side * 62, -8);
    cairo_curve_to(cr, side * 48, -6, side * 40, 0, side * 36, 4);
    cairo_curve_to(cr, side * 28, -2, side * 16, 0, side * 6, 8);
    cairo_close_path(cr);
  }
  // The vertical gradient runs from y = -22, near the top of the wing arch, to y = 8, the wing
  // roots, so the wings darken toward the body.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, -22, 0, 8);
  addStop(g, 0, body);
  addStop(g, 1, dark);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // Dark wing tips and bars.
  for (int side = -1; side <= 1; side += 2) {
    setColor(cr, rgb(0x2a1208));
    // Each tip patch ends at (±62, -8), the same point as the wing tip, so the dark tip lies on
    // the wing's outer edge.
    cairo_move_to(cr, side * 44, -17);
    cairo_curve_to(cr, side * 52, -15, side * 58, -12, side * 62, -8);
    cairo_curve_to(cr, side * 52, -7, side * 48, -6, side * 44, -4);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  // Body, tail, head.
  setColor(cr, body);
  ellipse(cr, 0, 6, 7, 16);
  cairo_fill(cr);
  // The tail is a trapezoid that widens from 10 px at y = 18 to 18 px at y = 38. The dark band
  // drawn next spans y = 34 to 37 across its end.
  cairo_move_to(cr, -5, 18);
  cairo_line_to(cr, -9, 38);
  cairo_line_to(cr, 9, 38);
  cairo_line_to(cr, 5, 18);
  cairo_close_path(cr);
  cairo_fill(cr);
  setColor(cr, rgb(0x1a0c06));
  cairo_rectangle(cr, -9, 34, 18, 3);
  cairo_fill(cr);
  setColor(cr, rgb(0x8a9ab0));
  cairo_arc(cr, 0, -10, 6.5, 0, 2 * M_PI);
  cairo_fill(cr);
  setColor(cr, rgb(0x101010));
  cairo_arc(cr, -2.5, -11, 1.4, 0, 2 * M_PI);
  cairo_arc(cr, 2.5, -11, 1.4, 0, 2 * M_PI);
  cairo_fill(cr);
  setColor(cr, rgb(0xe8c040));
  cairo_move_to(cr, -1.5, -7);
  cairo_line_to(cr, 0, -3);
  cairo_line_to(cr, 1.5, -7);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_restore(cr);
}

// A moor under a crescent, inside a ring.
void moorEmblem(cairo_t* cr, double cx, double cy, double r) {
  cairo_save(cr);
  // Clips to the disc, so the sky, moon and ridges stay inside the circle until the restore below.
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_clip(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - r, 0, cy + r);
  addStop(g, 0, palette::skyTop);
  addStop(g, 1, palette::skyLow);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
  glow(cr, cx + r * 0.35, cy - r * 0.35, r * 0.8, palette::moonGlow, 0.35);
  setColor(cr, palette::moon);
  cairo_arc(cr, cx + r * 0.35, cy - r * 0.35, r * 0.2, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_t* shade = cairo_pattern_create_linear(0, cy - r * 0.55, 0, cy - r * 0.15);
  addStop(shade, 0, palette::skyTop);
  addStop(shade, 1, palette::skyMid);
  cairo_set_source(cr, shade);
  // A sky-toned disc is offset up and left of the moon. For r = 48 the moon sits at (256.8, 75.2)
  // with radius 9.6, and this disc at (253.44, 72.8) with radius 8.64. Only a sliver on the lower
  // right of the moon stays visible, which forms the crescent.
  cairo_arc(cr, cx + r * 0.28, cy - r * 0.4, r * 0.18, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(shade);
  const double levels[] = {0.15, 0.35, 0.6};
  const Rgb tones[] = {palette::farSilhouette, palette::midSilhouette, palette::nearSilhouette};
  // The ridges are drawn far to near, so each nearer tone overlaps the one behind it. The second
  // point's height shifts by 2 px for each level, which varies the outline.
  for (int i = 0; i < 3; ++i) {
    const double y = cy + r * levels[i];
    scene::ridge(cr,
                 {{cx - r, y + 4},
                  {cx - r * 0.4, y - 6 + i * 2},
                  {cx + r * 0.2, y + 2},
                  {cx + r * 0.7, y - 4},
                  {cx + r, y}},
                 cy + r, tones[i], 0.6);
  }
  // The clip is lifted before the rings are stroked. Otherwise half of the 3 px ring, and all of
  // the outer ring at r + 4, would be cut off.
  cairo_restore(cr);
  cairo_set_line_width(cr, 3);
  setColor(cr, rgb(0xb8b0c8));
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 1);
  setColor(cr, rgb(0xb8b0c8), 0.5);
  cairo_arc(cr, cx, cy, r + 4, 0, 2 * M_PI);
  cairo_stroke(cr);
}

// A T set in a diamond, edged in the moon's green.
void monogram(cairo_t* cr, double cx, double cy) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // Turning the 68 px square by 45° makes it a diamond. The restore comes before the text, so the
  // T is drawn upright.
  cairo_rotate(cr, M_PI / 4);
  setColor(cr, rgb(0x120a1a));
  cairo_rectangle(cr, -34, -34, 68, 68);
  cairo_fill(cr);
  cairo_set_line_width(cr, 2);
  setColor(cr, palette::rim, 0.8);
  cairo_rectangle(cr, -34, -34, 68, 68);
  cairo_stroke(cr);
  cairo_restore(cr);
  const Font serif(kSerifBold);
  serif.use(cr, 52);
  fillText(cr, "T", cx, cy + 19, rgb(0xe8e0f0));
}

// Describes one card. `emblem` is a plain function pointer, which lets `kCards` hold capture-less
// lambdas that bake in each emblem's position.
struct Card {
  const char* file;
  Rgb ground;
  void (*emblem)(cairo_t*);
  const char* name;
  const char* line;
  Rgb ink;
};

const Card kCards[] = {
    {"Splash/kestrin.png", rgb(0x2a1c3a),
     [](cairo_t* cr) {
       glow(cr, 240, 96, 90, palette::warmLight, 0.12);
       kestrel(cr, 240, 92);
     },
     "Kestrin", "S T U D I O", rgb(0xf0dcc0)},
    {"Splash/valmoor.png", rgb(0x1c2238), [](cairo_t* cr) { moorEmblem(cr, 240, 92, 48); },
     "Valmoor", "L A B E L", rgb(0xd8d4e8)},
    {"Splash/tarsque.png", rgb(0x241430), [](cairo_t* cr) { monogram(cr, 240, 90); }, "Tarsque",
     "P R E S E N T S", rgb(0xe8e0f0)},
};

}  // namespace

// Each card gets a fresh surface. Ground, emblem and caption are drawn in that order, because the
// ground paints the whole surface. The PNG is written to `outDir` joined with the card's relative
// file path.
void drawSplashCards(const std::filesystem::path& outDir) {
  for (const Card& card : kCards) {
    Surface s = makeSurface(kScreenW, kScreenH);
    Context cr = makeContext(s);
    cardGround(cr.get(), card.ground);
    card.emblem(cr.get());
    caption(cr.get(), card.name, card.line, 186, card.ink);
    writePng(s, outDir / card.file);
  }
}

}  // namespace assetgen
