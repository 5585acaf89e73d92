// The full-screen pictures and the HUD pieces: title art, loading screen, the face-button strip,
// the blood curtain, the magazine sheet and the tracer.
#include <cmath>
#include <string>

#include "draw.h"
#include "draw_assets.h"
#include "draw_scene.h"

namespace assetgen {

using namespace draw;
using scene::kScreenH;
using scene::kScreenW;

namespace {

// A graveyard under the moon, shared by the title and the loading screen.
void graveyardNight(cairo_t* cr, Rng& rng, double moonX, double moonY) {
  scene::sky(cr, rng, 200, 150);
  scene::moon(cr, moonX, moonY, 15);
  scene::clouds(cr, rng, {moonX, moonY}, 6, 20, 120);
  scene::ridge(cr, {{0, 170}, {90, 158}, {180, 166}, {300, 150}, {400, 162}, {480, 155}}, 272,
               palette::farSilhouette, 0.35);
  scene::town(cr, rng, 250, 470, 165, 12, 34,
              mix(palette::farSilhouette, palette::midSilhouette, 0.5), 0.4);
  scene::fog(cr, 168, 40, 0.25);
  scene::ridge(cr, {{0, 196}, {120, 186}, {240, 192}, {360, 182}, {480, 190}}, 272,
               palette::midSilhouette, 0.55);
  for (int i = 0; i < 14; ++i) {
    const double x = 20 + i * 33 + rng.uniform(-8, 8);
    scene::tombstone(cr, x, 192 - (i % 3) * 2, rng.uniform(7, 11), rng.uniform(10, 17), i,
                     palette::midSilhouette, 0.5, rng.uniform(-0.15, 0.15));
  }
  scene::ironFence(cr, 150, 330, 200, 16, palette::nearSilhouette, 0.5);
  scene::deadTree(cr, rng, 34, 230, 150, palette::nearSilhouette, 0.6);
  scene::deadTree(cr, rng, 450, 236, 130, palette::nearSilhouette, 0.6);
  scene::ridge(cr, {{0, 222}, {160, 214}, {320, 218}, {480, 210}}, 272, palette::nearSilhouette,
               0.6);
  scene::grass(cr, rng, 0, 480, 216, -0.004, 6, palette::nearSilhouette);
  scene::fog(cr, 225, 30, 0.2);
}

// The game's name in blood: dark outline, red body, runs dripping from the letters' feet.
void bloodTitle(cairo_t* cr, Rng& rng, const std::string& text, double size, double cx,
                double baseline) {
  const Font font(kSerifBold);
  font.use(cr, size);
  glow(cr, cx, baseline - size * 0.35, size * 2.6, palette::blood, 0.16);
  centredTextPath(cr, text, cx, baseline, 1.5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cr, 4);
  setColor(cr, rgb(0x050105));
  cairo_stroke_preserve(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, baseline - size * 0.75, 0, baseline);
  addStop(g, 0, rgb(0xff3a30));
  addStop(g, 0.45, palette::blood);
  addStop(g, 1, palette::bloodDark);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // Drips from the baseline: the text's width is known, so place them under the letters.
  const double half = textWidth(cr, text) / 2 + text.size() * 0.75;
  for (int i = 0; i < 9; ++i) {
    const double x = cx - half + 10 + rng.uniform(0, 2 * half - 20);
    const double len = rng.uniform(4, 14), w = rng.uniform(1.6, 2.8);
    setColor(cr, palette::bloodDark);
    cairo_move_to(cr, x - w, baseline - 3);
    cairo_curve_to(cr, x - w * 0.5, baseline + len * 0.5, x - w * 0.4, baseline + len, x,
                   baseline + len);
    cairo_curve_to(cr, x + w * 0.4, baseline + len, x + w * 0.5, baseline + len * 0.5, x + w,
                   baseline - 3);
    cairo_fill(cr);
    setColor(cr, palette::blood);
    cairo_arc(cr, x, baseline + len, w * 0.9, 0, 2 * M_PI);
    cairo_fill(cr);
  }
  // A wet highlight on the upper edge of the letters.
  centredTextPath(cr, text, cx - 0.6, baseline - 0.8, 1.5);
  cairo_set_line_width(cr, 0.8);
  setColor(cr, rgb(0xff9080), 0.35);
  cairo_stroke(cr);
}

void titleArt(const std::filesystem::path& outDir) {
  Rng rng(0x7469746c65);
  Surface s = makeSurface(kScreenW, kScreenH);
  Context c = makeContext(s);
  cairo_t* cr = c.get();
  graveyardNight(cr, rng, 418, 46);
  scene::calmMenuBand(cr, 0.55);
  scene::vignette(cr, 0.8);
  // A dark floor for the title so the red carries.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 190, 0, 272);
  addStop(g, 0, rgb(0x000000), 0);
  addStop(g, 1, rgb(0x000000), 0.7);
  cairo_set_source(cr, g);
  cairo_rectangle(cr, 0, 190, kScreenW, 82);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  bloodTitle(cr, rng, "Rotfall", 58, 240, 250);
  writePng(s, outDir / "Images/main.png");
}

// The loading screen. The game copies the 6 x 7 block at (296, 185) to x 200 + 10 i, y 145,
// inside the empty track at x 198-288, y 143-154. The block is drawn as the cursor after the
// word LOADING, so it reads as deliberate where it stands.
constexpr double kTrackX = 198, kTrackY = 143, kTrackW = 91, kTrackH = 12;
constexpr double kBlockX = 296, kBlockY = 185, kBlockW = 6, kBlockH = 7;

void progressBlock(cairo_t* cr) {
  setColor(cr, palette::bloodDark);
  cairo_rectangle(cr, kBlockX, kBlockY, kBlockW, kBlockH);
  cairo_fill(cr);
  setColor(cr, palette::blood);
  cairo_rectangle(cr, kBlockX, kBlockY, kBlockW - 1, kBlockH - 1);
  cairo_fill(cr);
  setColor(cr, rgb(0xff6a50));
  cairo_rectangle(cr, kBlockX, kBlockY, kBlockW - 1, 1);
  cairo_fill(cr);
}

void loadingScreen(const std::filesystem::path& outDir) {
  Rng rng(0x6c6f6164);
  Surface s = makeSurface(kScreenW, kScreenH);
  Context c = makeContext(s);
  cairo_t* cr = c.get();
  graveyardNight(cr, rng, 70, 52);
  scene::vignette(cr, 0.85);
  // A dark panel behind the bar and the word.
  setColor(cr, rgb(0x04020a), 0.9);
  roundedRect(cr, kTrackX - 26, kTrackY - 18, kBlockX + kBlockW + 24 - (kTrackX - 26), 80, 6);
  cairo_fill(cr);
  setColor(cr, palette::rim, 0.18);
  cairo_set_line_width(cr, 1);
  roundedRect(cr, kTrackX - 25.5, kTrackY - 17.5, kBlockX + kBlockW + 23 - (kTrackX - 26), 79, 5.5);
  cairo_stroke(cr);
  // The empty track: a sunken slot with a thin light frame.
  setColor(cr, rgb(0x0c0a12));
  cairo_rectangle(cr, kTrackX, kTrackY, kTrackW, kTrackH);
  cairo_fill(cr);
  setColor(cr, rgb(0x8a8498), 0.9);
  cairo_rectangle(cr, kTrackX + 0.5, kTrackY + 0.5, kTrackW - 1, kTrackH - 1);
  cairo_stroke(cr);
  setColor(cr, rgb(0x000000), 0.8);
  cairo_rectangle(cr, kTrackX + 1, kTrackY + 1, kTrackW - 2, 1);
  cairo_fill(cr);
  // "LOADING" ends just left of the block, caps as tall as the block.
  const Font font(kSansBold);
  font.use(cr, 10);
  const double tracking = 3.4;
  double width = 0;
  for (char ch : std::string("LOADING")) width += textWidth(cr, std::string(1, ch)) + tracking;
  fillText(cr, "LOADING", kBlockX - 3 - width / 2, kBlockY + kBlockH, rgb(0xc8c2d4), tracking);
  progressBlock(cr);
  writePng(s, outDir / "Images/chargement.png");
}

// Face buttons, 64 x 64 each: TRIANGLE, CIRCLE, CROSS, SQUARE with their keys T, C, X, S.
constexpr int kButtonSize = 64;

void buttonFrame(cairo_t* cr, const Font& font, int index) {
  const double cx = 32, cy = 31, r = 25;
  glow(cr, cx, cy, 31, rgb(0x000000), 0.6);
  cairo_pattern_t* g = cairo_pattern_create_radial(cx - 8, cy - 10, 2, cx, cy, r);
  addStop(g, 0, rgb(0x4a4658));
  addStop(g, 1, rgb(0x121018));
  cairo_set_source(cr, g);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, 1.5);
  setColor(cr, rgb(0x8a869a));
  cairo_arc(cr, cx, cy, r - 0.75, 0, 2 * M_PI);
  cairo_stroke(cr);
  const Rgb colours[] = {rgb(0x40e0a0), rgb(0xff5a5a), rgb(0x70a8ff), rgb(0xf080d0)};
  cairo_set_line_width(cr, 3.2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  switch (index) {
    case 0:
      cairo_move_to(cr, cx, cy - 12);
      cairo_line_to(cr, cx + 11, cy + 7);
      cairo_line_to(cr, cx - 11, cy + 7);
      cairo_close_path(cr);
      break;
    case 1:
      cairo_arc(cr, cx, cy, 11, 0, 2 * M_PI);
      break;
    case 2:
      cairo_move_to(cr, cx - 10, cy - 10);
      cairo_line_to(cr, cx + 10, cy + 10);
      cairo_move_to(cr, cx + 10, cy - 10);
      cairo_line_to(cr, cx - 10, cy + 10);
      break;
    default:
      cairo_rectangle(cr, cx - 10, cy - 10, 20, 20);
  }
  cairo_path_t* symbol = cairo_copy_path(cr);
  cairo_set_line_width(cr, 6);
  setColor(cr, colours[index], 0.25);
  cairo_stroke(cr);
  cairo_append_path(cr, symbol);
  cairo_set_line_width(cr, 3.2);
  setColor(cr, colours[index]);
  cairo_stroke(cr);
  cairo_path_destroy(symbol);
  // The key, small, on a tab at the lower right.
  const char* keys[] = {"T", "C", "X", "S"};
  setColor(cr, rgb(0xe8e4f0));
  roundedRect(cr, 46, 46, 14, 14, 3);
  cairo_fill(cr);
  font.use(cr, 10);
  fillText(cr, keys[index], 53, 57, rgb(0x141018));
}

void controlsStrip(const std::filesystem::path& outDir) {
  Surface s = makeSurface(kButtonSize * 4, kButtonSize);
  Context c = makeContext(s);
  const Font font(kSansBold);
  for (int i = 0; i < 4; ++i) {
    cairo_save(c.get());
    cairo_translate(c.get(), i * kButtonSize, 0);
    buttonFrame(c.get(), font, i);
    cairo_restore(c.get());
  }
  writePng(s, outDir / "Images/touches.png");
}

// The blood curtain: solid over the 272 rows it finally covers, then a ragged edge and runs.
constexpr int kCurtainH = 372;

void bloodCurtain(const std::filesystem::path& outDir) {
  Rng rng(0x626c6f6f64);
  Surface s = makeSurface(kScreenW, kCurtainH);
  Context c = makeContext(s);
  cairo_t* cr = c.get();
  // The edge: a wavy line between y 285 and 305, with runs hanging to the bottom.
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, kScreenW, 0);
  double x = kScreenW;
  double y = 292;
  cairo_line_to(cr, x, y);
  while (x > 0) {
    const double step = rng.uniform(6, 18);
    const double nx = std::max(0.0, x - step);
    if (rng.uniform(0, 1) < 0.5) {
      // A run: narrow, long, ending in a round drop.
      const double w = rng.uniform(2.5, 7), len = rng.uniform(20, kCurtainH - 8 - y - w);
      const double mid = (x + nx) / 2;
      cairo_curve_to(cr, mid + w * 1.6, y, mid + w * 0.5, y + 4, mid + w * 0.5, y + len * 0.6);
      cairo_curve_to(cr, mid + w * 0.5, y + len, mid + w * 1.1, y + len + w * 1.6, mid,
                     y + len + w * 1.6);
      cairo_curve_to(cr, mid - w * 1.1, y + len + w * 1.6, mid - w * 0.5, y + len, mid - w * 0.5,
                     y + len * 0.6);
      cairo_curve_to(cr, mid - w * 0.5, y + 4, mid - w * 1.6, y, nx, y);
    }
    const double ny = std::clamp(y + rng.uniform(-9, 9), 276.0, 312.0);
    cairo_curve_to(cr, nx + step * 0.3, y, nx + step * 0.3, ny, nx, ny);
    x = nx;
    y = ny;
  }
  cairo_close_path(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kCurtainH);
  addStop(g, 0, rgb(0x4a0006));
  addStop(g, 0.5, palette::bloodDark);
  addStop(g, 0.78, palette::blood);
  addStop(g, 1, rgb(0xe01820));
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  // Wet sheen: soft lighter pools, clipped to the blood.
  cairo_clip(cr);
  for (int i = 0; i < 18; ++i) {
    const double px = rng.uniform(0, kScreenW), py = rng.uniform(20, 300);
    cairo_save(cr);
    cairo_translate(cr, px, py);
    cairo_scale(cr, 1, rng.uniform(1.5, 3));
    glow(cr, 0, 0, rng.uniform(14, 40), rgb(0xff3a30), rng.uniform(0.06, 0.14));
    cairo_restore(cr);
  }
  writePng(s, outDir / "Images/death.png");
}

// The magazine gauge's pieces, 11 high, at fixed x ranges. Rounds stand 6 px apart, so only
// their left 6 columns show; the rest of each round piece is left clear.
constexpr int kMagH = 11;
constexpr Rgb kSlot = rgb(0x1f1f1f);  // the colour the game fills the reload bar with
constexpr Rgb kFrame = rgb(0x8a8fa0);
constexpr Rgb kReload = rgb(0xffa030);

void slot(cairo_t* cr, double x) {
  setColor(cr, kSlot);
  cairo_rectangle(cr, x, 0, 6, kMagH);
  cairo_fill(cr);
  setColor(cr, kFrame);
  cairo_rectangle(cr, x, 0, 6, 1);
  cairo_rectangle(cr, x, kMagH - 1, 6, 1);
  cairo_fill(cr);
}

void round(cairo_t* cr, double x, bool loaded) {
  slot(cr, x);
  if (!loaded) {
    setColor(cr, rgb(0x4a4238));  // an empty case, dim
    cairo_rectangle(cr, x + 1.5, 3, 3, 6);
    cairo_fill(cr);
    return;
  }
  cairo_pattern_t* g = cairo_pattern_create_linear(x + 1, 0, x + 5, 0);
  addStop(g, 0, rgb(0xfff0a0));
  addStop(g, 1, rgb(0xa87420));
  cairo_set_source(cr, g);
  cairo_rectangle(cr, x + 1, 4, 4, 5.5);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  setColor(cr, rgb(0xd08040));
  cairo_move_to(cr, x + 1, 4);
  cairo_line_to(cr, x + 3, 1.5);
  cairo_line_to(cr, x + 5, 4);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void endCap(cairo_t* cr, double x, double w, bool left, Rgb c) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kMagH);
  addStop(g, 0, mix(c, rgb(0xffffff), 0.35));
  addStop(g, 1, scale(c, 0.45));
  cairo_set_source(cr, g);
  if (left)
    roundedRect(cr, x, 0, w + 3, kMagH, 3);
  else
    roundedRect(cr, x - 3, 0, w + 3, kMagH, 3);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

void magazineSheet(const std::filesystem::path& outDir) {
  Surface s = makeSurface(92, kMagH);
  Context c = makeContext(s);
  cairo_t* cr = c.get();
  round(cr, 0, false);  // spent round 0-15
  round(cr, 16, true);  // loaded round 16-31
  cairo_save(cr);
  cairo_rectangle(cr, 32, 0, 6, kMagH);
  cairo_clip(cr);
  endCap(cr, 32, 6, true, kFrame);  // left end 32-47: its left 6 columns show
  cairo_restore(cr);
  // Right end 49-64: the magazine's base plate, all 16 columns show.
  cairo_save(cr);
  cairo_rectangle(cr, 49, 0, 16, kMagH);
  cairo_clip(cr);
  endCap(cr, 52, 13, false, kFrame);
  setColor(cr, kSlot);
  cairo_rectangle(cr, 49, 1, 3, kMagH - 2);
  cairo_fill(cr);
  setColor(cr, kFrame);
  cairo_rectangle(cr, 49, 0, 3, 1);
  cairo_rectangle(cr, 49, kMagH - 1, 3, 1);
  cairo_fill(cr);
  setColor(cr, rgb(0x2a2c34));
  cairo_rectangle(cr, 56, 3, 6, 1);
  cairo_rectangle(cr, 56, 6, 6, 1);
  cairo_fill(cr);
  cairo_restore(cr);
  // Reload pieces in amber: left 65-74 (6 columns show), right 75-84, middle 85-91.
  cairo_save(cr);
  cairo_rectangle(cr, 65, 0, 6, kMagH);
  cairo_clip(cr);
  endCap(cr, 65, 6, true, kReload);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_rectangle(cr, 75, 0, 10, kMagH);
  cairo_clip(cr);
  endCap(cr, 78, 7, false, kReload);
  setColor(cr, kSlot);
  cairo_rectangle(cr, 75, 0, 3, kMagH);
  cairo_fill(cr);
  cairo_restore(cr);
  // The middle: a circling arrow on the dark bar.
  setColor(cr, kSlot);
  cairo_rectangle(cr, 85, 0, 7, kMagH);
  cairo_fill(cr);
  cairo_set_line_width(cr, 1.2);
  setColor(cr, kReload);
  cairo_arc(cr, 88.5, 5.5, 2.4, 0.4, 2 * M_PI - 0.6);
  cairo_stroke(cr);
  cairo_move_to(cr, 91.2, 3.0);
  cairo_line_to(cr, 91.2, 6.2);
  cairo_line_to(cr, 88.6, 4.6);
  cairo_close_path(cr);
  cairo_fill(cr);
  writePng(s, outDir / "Images/magazine.png");
}

// The tracer: a white-hot head on the right (shots fly toward it), an orange tail.
void tracer(const std::filesystem::path& outDir) {
  Surface s = makeSurface(10, 3);
  Context c = makeContext(s);
  cairo_t* cr = c.get();
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 10, 0);
  addStop(g, 0, rgb(0xff6010), 0.15);
  addStop(g, 0.5, rgb(0xffa030), 0.8);
  addStop(g, 1, rgb(0xfff8d0));
  cairo_set_source(cr, g);
  cairo_rectangle(cr, 0, 0.5, 10, 2);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  setColor(cr, rgb(0xffffff));
  cairo_rectangle(cr, 6, 1, 4, 1);
  cairo_fill(cr);
  writePng(s, outDir / "Images/tir.png");
}

// The desktop icon: the title's moon over a graveyard, and its blood lettering reduced to the
// R, on a rounded square. Drawn on a 256-unit square at each size rather than scaled down, so
// the small sizes stay crisp.
void appIcon(const std::filesystem::path& file, int size) {
  constexpr double kUnits = 256;
  Rng rng(0x69636f6e);
  Surface s = makeSurface(size, size);
  Context c = makeContext(s);
  cairo_t* cr = c.get();
  cairo_scale(cr, size / kUnits, size / kUnits);
  roundedRect(cr, 8, 8, kUnits - 16, kUnits - 16, 40);
  cairo_clip(cr);
  scene::sky(cr, rng, kUnits, 150);
  scene::moon(cr, 188, 64, 24);
  scene::ridge(cr, {{0, 214}, {80, 204}, {170, 212}, {256, 200}}, kUnits, palette::midSilhouette,
               0.55);
  scene::tombstone(cr, 40, 214, 22, 30, 0, palette::nearSilhouette, 0.6, -0.1);
  scene::tombstone(cr, 214, 206, 18, 26, 1, palette::nearSilhouette, 0.6, 0.12);
  bloodTitle(cr, rng, "R", 190, 126, 206);
  writePng(s, file);
}

}  // namespace

void drawIcons(const std::filesystem::path& iconDir) {
  for (const int size : {48, 128, 256})
    appIcon(iconDir / ("rotfall-" + std::to_string(size) + ".png"), size);
}

void drawScreens(const std::filesystem::path& outDir) {
  titleArt(outDir);
  loadingScreen(outDir);
  controlsStrip(outDir);
  bloodCurtain(outDir);
  magazineSheet(outDir);
  tracer(outDir);
}

}  // namespace assetgen
