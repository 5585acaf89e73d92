// The four level scenes, their masks and the ten level description files.
//
// Zombies walk with their feet on the path lines of the combat loop (layout 1: y 258; layout 2:
// from 278 at the right edge, up 0.41 px per px walked; layout 3: a road at 157, a climb from 270
// and a descent from 38 that join it about 400 px in). The scenes draw their ground on those
// lines; the masks hold the player's cover round the gun pivot and frame the edges, and stay
// clear over the band each path sweeps (the tallest zombie and its health bar above it).
#include <algorithm>
#include <cmath>
#include <string>

#include "draw.h"
#include "draw_assets.h"
#include "draw_scene.h"

namespace assetgen {

using namespace draw;
using scene::kScreenH;
using scene::kScreenW;
using scene::Point;

namespace {

// The feet sit about 26 px right of a frame's left edge, and frames spawn with their left edge
// at x 479; these give the feet line as a function of the screen x under the feet.
constexpr double kSpawnFeetX = 479 + 26;
double layout2Feet(double x) {
  return 278 - 0.41 * (kSpawnFeetX - x);
}
double climbFeet(double x) {
  return std::max(157.0, 270 - 0.28 * (kSpawnFeetX - x));
}
double descentFeet(double x) {
  return std::min(157.0, 38 + 0.3 * (kSpawnFeetX - x));
}
constexpr double kRoadFeet = 157;

struct Pivot {
  int x, y;
};

// A walking surface along a feet line: a lit strip whose top edge catches the moon, over a body
// that reaches down to `bottom(x)`.
template <typename Feet, typename Bottom>
void walkway(cairo_t* cr, double x0, double x1, Feet feet, Bottom bottom, Rgb surface, Rgb body) {
  constexpr double kStep = 4;
  cairo_move_to(cr, x0, feet(x0));
  for (double x = x0; x <= x1 + kStep; x += kStep) cairo_line_to(cr, x, feet(x));
  for (double x = x1 + kStep; x >= x0 - kStep; x -= kStep) cairo_line_to(cr, x, bottom(x));
  cairo_close_path(cr);
  setColor(cr, body);
  cairo_fill(cr);
  // The trodden strip.
  cairo_move_to(cr, x0, feet(x0) - 1);
  for (double x = x0; x <= x1 + kStep; x += kStep) cairo_line_to(cr, x, feet(x) - 1);
  for (double x = x1 + kStep; x >= x0 - kStep; x -= kStep) cairo_line_to(cr, x, feet(x) + 7);
  cairo_close_path(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, feet(x1) - 2, 0, feet(x1) + 8);
  addStop(g, 0, surface);
  addStop(g, 1, surface, 0);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, 1);
  setColor(cr, palette::rim, 0.45);
  cairo_move_to(cr, x0, feet(x0) - 1);
  for (double x = x0; x <= x1 + kStep; x += kStep) cairo_line_to(cr, x, feet(x) - 1);
  cairo_stroke(cr);
}

// Warm light from the player's lantern, spilling from the cover toward the zombies.
void lanternGlow(cairo_t* cr, Pivot p) {
  glow(cr, p.x + 10, p.y + 10, 150, palette::warmLight, 0.13);
}

void lantern(cairo_t* cr, double x, double y) {
  glow(cr, x, y, 22, palette::warmLight, 0.45);
  setColor(cr, rgb(0x141018));
  cairo_rectangle(cr, x - 3, y - 5, 6, 9);
  cairo_fill(cr);
  setColor(cr, rgb(0xffd890));
  cairo_rectangle(cr, x - 2, y - 3, 4, 5);
  cairo_fill(cr);
  setColor(cr, rgb(0x141018));
  cairo_rectangle(cr, x - 1, y - 8, 2, 3);
  cairo_fill(cr);
}

// Sandbags in staggered rows from x0 to x1, the top row's top at `top`.
void sandbags(cairo_t* cr, double x0, double x1, double top, int rows) {
  for (int r = rows - 1; r >= 0; --r) {
    const double y = top + r * 6 + 4;
    for (double x = x0 - (r % 2) * 7; x < x1; x += 14) {
      scene::rimLit(
          cr, [&] { ellipse(cr, x + 7, y, 7.5, 4.2); }, rgb(0x4a3e34), 0.5);
      cairo_pattern_t* g = cairo_pattern_create_linear(0, y - 4, 0, y + 4);
      addStop(g, 0, palette::warmLight, 0.18);
      addStop(g, 1, rgb(0x000000), 0.45);
      cairo_set_source(cr, g);
      ellipse(cr, x + 7, y, 7.5, 4.2);
      cairo_fill(cr);
      cairo_pattern_destroy(g);
      segment(cr, x + 3, y - 1, x + 11, y - 1.5, 0.6, rgb(0x2a2018), 0.6);
    }
  }
}

// A foreground bank of dark grass along the bottom edge.
void bottomBank(cairo_t* cr, Rng& rng, double x0, double x1, double top) {
  setColor(cr, palette::nearSilhouette);
  cairo_rectangle(cr, x0, top + 3, x1 - x0, kScreenH - top);
  cairo_fill(cr);
  scene::grass(cr, rng, x0, x1, top + 4, 0, 6, palette::nearSilhouette);
}

// A bare bough reaching in from the left or right edge at height y, drooping a little. The tree
// is grown sideways, so the moon's direction is turned back into the tree's own frame.
void sideBough(cairo_t* cr, Rng& rng, double y, double length, bool fromRight) {
  constexpr double kDroop = 0.22;
  const double turn = fromRight ? -(M_PI / 2 + kDroop) : M_PI / 2 + kDroop;
  const scene::Light moon;
  const scene::Light local{moon.dx * std::cos(turn) + moon.dy * std::sin(turn),
                           -moon.dx * std::sin(turn) + moon.dy * std::cos(turn)};
  cairo_save(cr);
  cairo_translate(cr, fromRight ? kScreenW + 6 : -6, y);
  cairo_rotate(cr, turn);
  scene::deadTree(cr, rng, 0, 0, length, palette::nearSilhouette, 0.55, local);
  cairo_restore(cr);
}

// Broken chunks heaped along the bottom edge between x0 and x1, each one's top kept under
// `limit(x)` so the pile stays below the paths.
template <typename Limit>
void rubble(cairo_t* cr, Rng& rng, double x0, double x1, Limit limit, Rgb body) {
  for (double x = x0; x < x1;) {
    const double w = rng.uniform(12, 26);
    const double top = std::max(limit(x), limit(x + w)) + rng.uniform(0, 8);
    const double lean = rng.uniform(-4, 4);
    const double leftDrop = rng.uniform(4, 9), rightDrop = rng.uniform(3, 10);
    // rimLit builds the path twice, so the chunk's shape is drawn before it.
    scene::rimLit(
        cr,
        [&] {
          cairo_move_to(cr, x - 2, kScreenH + 2);
          cairo_line_to(cr, x + lean * 0.3, top + leftDrop);
          cairo_line_to(cr, x + w * 0.45 + lean, top);
          cairo_line_to(cr, x + w + lean * 0.5, top + rightDrop);
          cairo_line_to(cr, x + w + 3, kScreenH + 2);
          cairo_close_path(cr);
        },
        scale(body, rng.uniform(0.8, 1.15)), 0.5);
    x += w * rng.uniform(0.55, 0.85);
  }
}

// --- Level 1: a street at night, zombies on the pavement at y 258; the player on a roof. ---
constexpr Pivot kStreetPivot{62, 140};

void streetScene(cairo_t* cr, Rng& rng) {
  scene::sky(cr, rng, 230, 150);
  scene::moon(cr, 404, 44, 14);
  scene::clouds(cr, rng, {404, 44}, 6, 20, 110);
  scene::town(cr, rng, 100, 480, 205, 20, 60, palette::farSilhouette, 0.35);
  scene::fog(cr, 200, 40, 0.25);
  scene::town(cr, rng, 120, 480, 246, 40, 80, palette::midSilhouette, 0.55);
  // A street lamp, long dead, and a picket fence along the pavement.
  scene::rimLit(
      cr,
      [&] {
        cairo_rectangle(cr, 300, 160, 2.5, 90);
        cairo_rectangle(cr, 300, 160, 16, 2.5);
        cairo_rectangle(cr, 312, 160, 5, 5);
      },
      palette::nearSilhouette, 0.6);
  for (double x = 118; x < 480; x += 7)
    scene::rimLit(
        cr,
        [&] {
          cairo_move_to(cr, x, 250);
          cairo_line_to(cr, x, 236);
          cairo_line_to(cr, x + 2, 233);
          cairo_line_to(cr, x + 4, 236);
          cairo_line_to(cr, x + 4, 250);
          cairo_close_path(cr);
        },
        palette::nearSilhouette, 0.45);
  scene::rimLit(
      cr, [&] { cairo_rectangle(cr, 118, 239, 362, 2); }, palette::nearSilhouette, 0.4);
  // The pavement the zombies walk (feet on 258) and the road below it.
  walkway(
      cr, 0, kScreenW, [](double) { return 258.0; }, [](double) { return 272.0; }, palette::pathLit,
      rgb(0x141022));
  setColor(cr, rgb(0x0c0a16));
  cairo_rectangle(cr, 0, 265, kScreenW, 7);
  cairo_fill(cr);
  // The player's house on the left: brick wall, boarded windows, flat roof at the parapet.
  scene::rimLit(
      cr, [&] { cairo_rectangle(cr, -2, 150, 114, 110); }, rgb(0x241a2a), 0.5);
  for (double y = 156; y < 252; y += 6)
    for (double x = (static_cast<int>(y) / 6) % 2 * 6; x < 110; x += 12)
      segment(cr, x, y, x + 10, y, 0.6, rgb(0x160f1c), 0.6);
  for (double wx : {14.0, 62.0}) {
    setColor(cr, rgb(0x0a0710));
    cairo_rectangle(cr, wx, 176, 30, 34);
    cairo_fill(cr);
    for (int b = 0; b < 3; ++b)
      segment(cr, wx - 2, 182 + b * 10, wx + 32, 179 + b * 10 + (b % 2) * 5, 4, rgb(0x4a3624));
  }
  setColor(cr, rgb(0x0a0710));
  cairo_rectangle(cr, 40, 222, 22, 36);
  cairo_fill(cr);
  lanternGlow(cr, kStreetPivot);
  scene::vignette(cr, 0.6);
}

void streetMask(cairo_t* cr, Rng& rng) {
  // Parapet on the roof: the gun rests on the sandbags. Kept above y 156, where the tallest
  // zombie's health bar rides.
  scene::rimLit(
      cr, [&] { cairo_rectangle(cr, -2, 148, 116, 6); }, rgb(0x1a1220), 0.5);
  sandbags(cr, -4, 110, kStreetPivot.y + 6, 1);
  lantern(cr, 98, 140);
  // A chimney stack on the roof behind the player, framing the left edge.
  scene::rimLit(
      cr,
      [&] {
        cairo_rectangle(cr, 2, 96, 22, 54);
        cairo_rectangle(cr, 0, 92, 26, 5);
        cairo_rectangle(cr, 5, 84, 5, 8);
        cairo_rectangle(cr, 14, 86, 5, 6);
      },
      rgb(0x1e1626), 0.6);
  for (double y = 102; y < 148; y += 6)
    for (double x = 2 + (static_cast<int>(y) / 6) % 2 * 5; x < 22; x += 10)
      segment(cr, x, y, x + 8, y, 0.6, rgb(0x120c18), 0.7);
  // A bare bough reaching in from the right, under the health bar and above the tallest head.
  sideBough(cr, rng, 62, 100, true);
  // Wires sagging across the sky, and the road's near kerb at the bottom.
  cairo_set_line_width(cr, 0.9);
  setColor(cr, palette::nearSilhouette);
  for (double y : {8.0, 16.0}) {
    cairo_move_to(cr, 112, y + 20);
    cairo_curve_to(cr, 250, y + 45, 360, y + 30, 480, y);
    cairo_stroke(cr);
  }
  bottomBank(cr, rng, 0, kScreenW, 266);
}

// --- Levels 2-4: a cemetery hill climbed from the bottom right; the player under it. ---
constexpr Pivot kHillPivot{58, 214};

void hillScene(cairo_t* cr, Rng& rng) {
  scene::sky(cr, rng, 200, 180);
  scene::moon(cr, 420, 42, 15);
  scene::clouds(cr, rng, {420, 42}, 6, 15, 110);
  scene::ridge(cr, {{0, 150}, {120, 170}, {260, 178}, {380, 190}, {480, 185}}, 272,
               palette::farSilhouette, 0.35);
  scene::town(cr, rng, 300, 480, 196, 10, 26, palette::farSilhouette, 0.35);
  scene::fog(cr, 196, 36, 0.3);
  // A chapel on the crest at the top of the climb.
  scene::rimLit(
      cr,
      [&] {
        cairo_rectangle(cr, 6, 44, 40, 40);
        cairo_move_to(cr, 2, 46);
        cairo_line_to(cr, 26, 26);
        cairo_line_to(cr, 50, 46);
        cairo_close_path(cr);
        cairo_rectangle(cr, 30, 8, 10, 30);
        cairo_move_to(cr, 28, 10);
        cairo_line_to(cr, 35, -2);
        cairo_line_to(cr, 42, 10);
        cairo_close_path(cr);
      },
      palette::midSilhouette, 0.6);
  setColor(cr, palette::warmLight, 0.55);
  cairo_arc(cr, 26, 58, 3, M_PI, 2 * M_PI);
  cairo_rectangle(cr, 23, 58, 6, 8);
  cairo_fill(cr);
  // The hillside under the path, graves and trees behind it on the slope.
  for (int i = 0; i < 9; ++i) {
    const double x = 90 + i * 44 + rng.uniform(-8, 8);
    scene::tombstone(cr, x, layout2Feet(x) - 14, rng.uniform(8, 12), rng.uniform(12, 18), i,
                     palette::midSilhouette, 0.5, rng.uniform(-0.2, 0.2));
  }
  scene::deadTree(cr, rng, 160, layout2Feet(160) - 10, 120, palette::midSilhouette, 0.55);
  scene::deadTree(cr, rng, 330, layout2Feet(330) - 12, 100, palette::midSilhouette, 0.55);
  scene::ironFence(cr, 200, 300, layout2Feet(200) - 16, 14, palette::midSilhouette, 0.45, 0.41);
  walkway(
      cr, -10, kScreenW + 10, layout2Feet, [](double) { return 272.0; }, palette::pathLit,
      rgb(0x130e20));
  // Rocks and roots in the bank below the path.
  for (int i = 0; i < 14; ++i) {
    const double x = rng.uniform(100, 470);
    const double y = rng.uniform(layout2Feet(x) + 14, 268);
    scene::rimLit(
        cr, [&] { ellipse(cr, x, y, rng.uniform(3, 7), rng.uniform(2, 4)); }, rgb(0x1c1530), 0.25);
  }
  lanternGlow(cr, kHillPivot);
  scene::vignette(cr, 0.6);
}

void hillMask(cairo_t* cr, Rng& rng) {
  // A broken stone wall round the pivot, a lantern on it.
  const double top = kHillPivot.y + 6;
  scene::rimLit(
      cr,
      [&] {
        cairo_move_to(cr, -2, top - 4);
        cairo_line_to(cr, 30, top - 2);
        cairo_line_to(cr, 36, top + 2);
        cairo_line_to(cr, 70, top);
        cairo_line_to(cr, 86, top + 6);
        cairo_line_to(cr, 112, top + 14);
        cairo_line_to(cr, 128, top + 30);
        cairo_line_to(cr, 136, kScreenH + 2);
        cairo_line_to(cr, -2, kScreenH + 2);
        cairo_close_path(cr);
      },
      rgb(0x2a2436), 0.6);
  for (double y = top + 8; y < kScreenH; y += 9)
    for (double x = (static_cast<int>(y) / 9) % 2 * 9; x < 125; x += 18)
      segment(cr, x, y, x + 16, y, 0.8, rgb(0x141020), 0.8);
  lantern(cr, 96, top + 3);
  // A leaning stone cross on the wall's far end frames the left edge.
  cairo_save(cr);
  cairo_translate(cr, 16, top - 2);
  cairo_rotate(cr, -0.08);
  scene::rimLit(
      cr,
      [&] {
        cairo_rectangle(cr, -4, -64, 8, 66);
        cairo_rectangle(cr, -15, -50, 30, 7);
        cairo_arc(cr, 0, -46.5, 9, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_arc_negative(cr, 0, -46.5, 5.5, 2 * M_PI, 0);
      },
      rgb(0x2a2436), 0.6);
  cairo_restore(cr);
  // Grass along the bottom right, below the path's feet line.
  for (double x = 150; x < kScreenW; x += 40)
    scene::grass(cr, rng, x, x + 30, std::max(layout2Feet(x + 30) + 6, 262.0), 0, 7,
                 palette::nearSilhouette);
  sideBough(cr, rng, 56, 86, true);
}

// --- Levels 5-7 and 8-10: three paths meeting (layout 3). ---
constexpr Pivot kCrossingPivot{50, 226};
constexpr Pivot kOverpassPivot{54, 224};

// The ground shared by both layout-3 scenes: the road at 157 across the width, the descent from
// the top right down to it, and the climb from the bottom right up to it.
void crossingGround(cairo_t* cr, Rgb surface, Rgb body, Rgb lowBody) {
  setColor(cr, scale(lowBody, 0.8));
  cairo_rectangle(cr, 0, kRoadFeet, kScreenW, kScreenH - kRoadFeet);
  cairo_fill(cr);
  walkway(
      cr, -10, kScreenW + 10, descentFeet, [](double) { return kRoadFeet; }, surface, body);
  walkway(
      cr, -10, kScreenW + 10, [](double) { return kRoadFeet; }, climbFeet, surface, lowBody);
  walkway(
      cr, 90, kScreenW + 10, climbFeet, [](double) { return 272.0; }, surface,
      scale(lowBody, 0.75));
}

void villageScene(cairo_t* cr, Rng& rng) {
  scene::sky(cr, rng, 150, 120);
  scene::clouds(cr, rng, {300, 30}, 5, 10, 70);
  scene::moon(cr, 300, 30, 13);
  scene::ridge(cr, {{0, 60}, {100, 70}, {200, 90}, {300, 100}, {480, 120}}, 272,
               palette::farSilhouette, 0.35);
  scene::town(cr, rng, 0, 200, 120, 20, 44, palette::midSilhouette, 0.5);
  scene::fog(cr, 125, 30, 0.3);
  crossingGround(cr, palette::pathLit, rgb(0x1a1430), rgb(0x120d22));
  // Steps cut into the descent and the climb.
  for (double x = 120; x < kScreenW; x += 9) {
    segment(cr, x, descentFeet(x) + 2, x + 6, descentFeet(x) + 2, 0.8, rgb(0x0c0816), 0.7);
    segment(cr, x, climbFeet(x) + 2, x + 6, climbFeet(x) + 2, 0.8, rgb(0x0c0816), 0.7);
  }
  // Stone courses in the wall under the road, down to the climb.
  for (double y = kRoadFeet + 14; y < kScreenH; y += 8)
    for (double x = (static_cast<int>(y) / 8) % 2 * 10; x < kScreenW; x += 20)
      if (y < climbFeet(x) - 2) segment(cr, x, y, x + 17, y, 0.7, rgb(0x0a0714), 0.7);
  for (double x = 130; x < kScreenW; x += 36)
    scene::grass(cr, rng, x, x + 24, descentFeet(x + 24) + 12, 0, 5, rgb(0x120c20));
  // Trees on the hill above the descent, a canal glinting below the climb.
  scene::deadTree(cr, rng, 420, descentFeet(420) - 4, 60, palette::midSilhouette, 0.5);
  scene::deadTree(cr, rng, 250, descentFeet(250) - 4, 70, palette::midSilhouette, 0.5);
  for (int i = 0; i < 20; ++i) {
    const double x = rng.uniform(200, 480), y = rng.uniform(climbFeet(x) + 30, 270);
    segment(cr, x, y, x + rng.uniform(4, 12), y, 0.8, palette::moonGlow, 0.25);
  }
  // Road lamps and a low wall along the road's far side.
  scene::rimLit(
      cr, [&] { cairo_rectangle(cr, 0, 148, kScreenW, 3); }, rgb(0x221a36), 0.5);
  lanternGlow(cr, kCrossingPivot);
  scene::vignette(cr, 0.6);
}

void crates(cairo_t* cr, double x, double y, double size) {
  scene::rimLit(
      cr, [&] { cairo_rectangle(cr, x, y, size, size); }, rgb(0x4a3424), 0.55);
  cairo_set_line_width(cr, 1.2);
  setColor(cr, rgb(0x22160e));
  cairo_rectangle(cr, x + 1.5, y + 1.5, size - 3, size - 3);
  cairo_move_to(cr, x + 2, y + 2);
  cairo_line_to(cr, x + size - 2, y + size - 2);
  cairo_stroke(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(x, 0, x + size, 0);
  addStop(g, 0, palette::warmLight, 0.12);
  addStop(g, 1, rgb(0x000000), 0.35);
  cairo_set_source(cr, g);
  cairo_rectangle(cr, x, y, size, size);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

void villageMask(cairo_t* cr, Rng& rng) {
  const Pivot p = kCrossingPivot;
  crates(cr, -4, p.y + 6, 28);
  crates(cr, 24, p.y + 10, 24);
  crates(cr, 6, p.y + 34, 34);
  crates(cr, 40, p.y + 34, 30);
  sandbags(cr, 60, 118, p.y + 22, 3);
  lantern(cr, 104, p.y + 18);
  bottomBank(cr, rng, 0, 150, 262);
  // A broken brick pier at the left edge, below the road.
  scene::rimLit(
      cr,
      [&] {
        cairo_move_to(cr, -2, kScreenH);
        cairo_line_to(cr, -2, 166);
        cairo_line_to(cr, 6, 170);
        cairo_line_to(cr, 10, 164);
        cairo_line_to(cr, 16, 172);
        cairo_line_to(cr, 16, kScreenH);
        cairo_close_path(cr);
      },
      rgb(0x241a2e), 0.55);
  for (double y = 178; y < p.y + 6; y += 7) segment(cr, 0, y, 15, y, 0.7, rgb(0x120c1a), 0.8);
  // Fallen stones and weeds below the climb.
  rubble(
      cr, rng, 180, 330, [](double x) { return std::max(climbFeet(x) + 30, 238.0); },
      rgb(0x221a30));
  for (double x = 186; x < 330; x += 34)
    scene::grass(cr, rng, x, x + 16, std::max(climbFeet(x + 16) + 34, 244.0), 0, 7,
                 palette::nearSilhouette);
}

void overpassScene(cairo_t* cr, Rng& rng) {
  scene::sky(cr, rng, 170, 110);
  scene::moon(cr, 170, 28, 12);
  // The city burns on the horizon: a low warm glow under the violet.
  glow(cr, 380, 150, 200, rgb(0xff7030), 0.18);
  scene::clouds(cr, rng, {170, 28}, 5, 10, 80);
  // Ruined towers.
  for (int i = 0; i < 12; ++i) {
    const double x = i * 42 + rng.uniform(-6, 6), w = rng.uniform(18, 34);
    const double top = rng.uniform(40, 110);
    scene::rimLit(
        cr,
        [&] {
          cairo_move_to(cr, x, 200);
          cairo_line_to(cr, x, top + rng.uniform(0, 8));
          cairo_line_to(cr, x + w * 0.4, top);
          cairo_line_to(cr, x + w * 0.6, top + rng.uniform(4, 14));
          cairo_line_to(cr, x + w, top + rng.uniform(0, 10));
          cairo_line_to(cr, x + w, 200);
          cairo_close_path(cr);
        },
        palette::farSilhouette, 0.3);
    for (double wy = top + 8; wy < 190; wy += 10)
      if (rng.uniform(0, 1) < 0.25) {
        setColor(cr, rgb(0xff8a40), rng.uniform(0.25, 0.6));
        cairo_rectangle(cr, std::round(x + w * 0.3), std::round(wy), 3, 4);
        cairo_fill(cr);
      }
  }
  scene::fog(cr, 140, 50, 0.22);
  crossingGround(cr, rgb(0x46405c), rgb(0x1c1830), rgb(0x100c1c));
  // Crash barriers along the road and the ramp, lane marks on the deck.
  for (double x = 0; x < kScreenW; x += 16) {
    segment(cr, x, kRoadFeet - 9, x, kRoadFeet - 2, 1.4, rgb(0x2a2440));
    segment(cr, x + 3, kRoadFeet + 4, x + 10, kRoadFeet + 4, 1.2, rgb(0xb0a870), 0.35);
  }
  segment(cr, 0, kRoadFeet - 8, kScreenW, kRoadFeet - 8, 2, rgb(0x3a3454));
  // Girders under the broken upper deck.
  for (double off = 14; off < 60; off += 14) {
    cairo_move_to(cr, 120, std::min(kRoadFeet - 10, descentFeet(120) + off));
    for (double x = 120; x <= kScreenW; x += 8)
      cairo_line_to(cr, x, std::min(kRoadFeet - 10, descentFeet(x) + off));
    cairo_set_line_width(cr, 1);
    setColor(cr, rgb(0x0c0a16), 0.8);
    cairo_stroke(cr);
  }
  // The broken upper deck's edge: rebar sticking out along the descent.
  for (double x = 140; x < kScreenW; x += 23)
    segment(cr, x, descentFeet(x) + 8, x + 5, descentFeet(x) + 16, 0.8, rgb(0x5a5068), 0.7);
  // Pillars holding the road over the climb.
  for (double x : {300.0, 420.0}) {
    scene::rimLit(
        cr, [&] { cairo_rectangle(cr, x, kRoadFeet + 8, 14, climbFeet(x) - kRoadFeet - 8); },
        rgb(0x1a1628), 0.3);
  }
  lanternGlow(cr, kOverpassPivot);
  scene::vignette(cr, 0.6);
}

// A car's wheel: the tyre with its rim light, a pale hub with a few spokes. A flat tyre sags
// onto the road.
void carWheel(cairo_t* cr, double cx, double cy, double r, bool flat) {
  const double sag = flat ? r * 0.2 : 0;
  scene::rimLit(
      cr, [&] { ellipse(cr, cx, cy + sag / 2, r + sag * 0.6, r - sag / 2); }, rgb(0x0a0810), 0.6);
  cairo_pattern_t* hub = cairo_pattern_create_radial(cx + 1, cy - 1, 0, cx, cy, r * 0.55);
  addStop(hub, 0, rgb(0x9890a8));
  addStop(hub, 1, rgb(0x3a3448));
  cairo_set_source(cr, hub);
  cairo_arc(cr, cx, cy, r * 0.55, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(hub);
  for (int spoke = 0; spoke < 5; ++spoke) {
    const double a = spoke * 2 * M_PI / 5 + 0.3;
    segment(cr, cx, cy, cx + std::cos(a) * r * 0.5, cy + std::sin(a) * r * 0.5, 0.9, rgb(0x221e2e),
            0.9);
  }
  setColor(cr, rgb(0x15121e));
  cairo_arc(cr, cx, cy, r * 0.14, 0, 2 * M_PI);
  cairo_fill(cr);
}

// A wrecked saloon seen from the side, nose toward the zombies, roof just under the gun: the
// player crouches behind it. Wheels and windows are kept plain enough to read at 1x.
void wreckedCar(cairo_t* cr, Pivot p) {
  const double roof = p.y + 5, belt = p.y + 15, hood = p.y + 17, sill = p.y + 31;
  const double wheelY = p.y + 30, wheelR = 10;
  const double rearWheel = 20, frontWheel = 104;
  const Rgb paint = rgb(0x453d5e);
  auto silhouette = [&] {
    cairo_move_to(cr, -3, sill);
    cairo_line_to(cr, -3, belt + 1);
    cairo_line_to(cr, 0, belt);                                // boot lid
    cairo_curve_to(cr, 4, belt - 4, 6, roof + 1, 12, roof);    // rear window
    cairo_line_to(cr, 58, roof + 1);                           // roof, dented
    cairo_curve_to(cr, 64, roof + 2, 76, hood - 3, 86, hood);  // windscreen
    cairo_line_to(cr, 108, hood + 1);                          // bonnet, buckled
    cairo_line_to(cr, 114, hood - 2);
    cairo_line_to(cr, 126, hood + 2);
    cairo_curve_to(cr, 133, hood + 3, 136, hood + 8, 135, sill - 4);  // nose
    cairo_line_to(cr, 132, sill);
    cairo_close_path(cr);
  };
  scene::rimLit(cr, silhouette, paint, 0.7);
  // Lantern light warming the flank from the player's side, dark under the sills.
  cairo_pattern_t* shade = cairo_pattern_create_linear(0, roof, 0, sill);
  addStop(shade, 0, palette::warmLight, 0.08);
  addStop(shade, 0.5, rgb(0x000000), 0);
  addStop(shade, 1, rgb(0x000000), 0.45);
  cairo_set_source(cr, shade);
  silhouette();
  cairo_fill(cr);
  cairo_pattern_destroy(shade);
  // Side windows: dark glass catching a little moonlight at the top, split by the pillars.
  auto glass = [&](double x0, double x1, double slantIn, double slantOut) {
    cairo_move_to(cr, x0 + slantIn, roof + 2.5);
    cairo_line_to(cr, x1 - slantOut, roof + 2.5);
    cairo_line_to(cr, x1, belt - 1);
    cairo_line_to(cr, x0, belt - 1);
    cairo_close_path(cr);
  };
  cairo_pattern_t* sheen = cairo_pattern_create_linear(0, roof + 2, 0, belt);
  addStop(sheen, 0, mix(palette::moonGlow, rgb(0x101020), 0.45));
  addStop(sheen, 0.4, rgb(0x12102a));
  addStop(sheen, 1, rgb(0x07050e));
  cairo_set_source(cr, sheen);
  glass(8, 34, 5, 0);
  glass(38, 70, 0, 9);
  cairo_fill(cr);
  cairo_pattern_destroy(sheen);
  // The moon's reflection slanting across each pane.
  for (double x : {16.0, 48.0}) {
    setColor(cr, palette::moonGlow, 0.3);
    cairo_move_to(cr, x + 6, roof + 2.5);
    cairo_line_to(cr, x + 10, roof + 2.5);
    cairo_line_to(cr, x + 4, belt - 1);
    cairo_line_to(cr, x, belt - 1);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  // A shattered rear pane: a few cracks from the impact.
  for (double a : {-0.4, 0.5, 1.6, 2.6, 3.5})
    segment(cr, 22, roof + 6, 22 + std::cos(a) * 9, roof + 6 + std::sin(a) * 5, 0.6, palette::bone,
            0.35);
  // Door seams, handles and the belt trim catching the moon.
  segment(cr, 0, belt + 0.5, 86, belt + 1.5, 0.8, palette::rim, 0.3);
  segment(cr, 36, belt, 36, sill - 2, 0.8, rgb(0x16121e));
  segment(cr, 72, belt + 1, 74, sill - 2, 0.8, rgb(0x16121e));
  segment(cr, 26, belt + 4, 31, belt + 4, 1.2, rgb(0x8a8498), 0.8);
  segment(cr, 60, belt + 4, 65, belt + 4, 1.2, rgb(0x8a8498), 0.8);
  // Wheel arches cut into the body, the wheels in them; the front tyre is flat.
  for (double wx : {rearWheel, frontWheel}) {
    setColor(cr, rgb(0x07050c));
    cairo_arc(cr, wx, wheelY, wheelR + 2.5, M_PI, 2 * M_PI);
    cairo_line_to(cr, wx + wheelR + 2.5, sill + 2);
    cairo_line_to(cr, wx - wheelR - 2.5, sill + 2);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  carWheel(cr, rearWheel, wheelY, wheelR, false);
  carWheel(cr, frontWheel, wheelY, wheelR, true);
  // Bumpers, a dead headlamp and the one tail light still glowing.
  segment(cr, 124, sill - 3, 136, sill - 3, 2.2, rgb(0x6a6478));
  segment(cr, -4, sill - 3, 3, sill - 3, 2.2, rgb(0x6a6478));
  setColor(cr, rgb(0xd8d8b0), 0.45);
  ellipse(cr, 131, hood + 5, 2.2, 2.8);
  cairo_fill(cr);
  glow(cr, 0, belt + 5, 8, palette::blood, 0.35);
  setColor(cr, palette::blood, 0.95);
  cairo_rectangle(cr, -3, belt + 3, 5, 5);
  cairo_fill(cr);
}

void overpassMask(cairo_t* cr, Rng& rng) {
  const Pivot p = kOverpassPivot;
  bottomBank(cr, rng, 0, 160, 262);
  wreckedCar(cr, p);
  lantern(cr, 100, p.y + 12);
  // Broken deck heaped below the climb, rebar sticking out of it.
  rubble(
      cr, rng, 176, 330, [](double x) { return std::max(climbFeet(x) + 30, 236.0); },
      rgb(0x2a2638));
  for (double x = 190; x < 290; x += 31)
    segment(cr, x, std::max(climbFeet(x) + 40, 246.0), x + 6, std::max(climbFeet(x) + 30, 236.0),
            0.9, rgb(0x6a5a60), 0.8);
  // A motorway sign knocked askew on its gantry arm, below the score in the top left.
  scene::rimLit(
      cr,
      [&] {
        cairo_rectangle(cr, -2, 22, 62, 3);
        cairo_move_to(cr, 4, 26);
        cairo_line_to(cr, 54, 28);
        cairo_line_to(cr, 52, 46);
        cairo_line_to(cr, 2, 43);
        cairo_close_path(cr);
      },
      rgb(0x1e3a2a), 0.5);
  segment(cr, 12, 35, 44, 37, 1.5, rgb(0xc8d0c0), 0.5);
}

struct Level {
  int folder;
  const char* mask;
  Pivot pivot;
  std::uint64_t seed;
  void (*scene)(cairo_t*, Rng&);
  void (*cover)(cairo_t*, Rng&);
};

const Level kLevels[] = {
    {1, "cache.png", kStreetPivot, 0x1001, streetScene, streetMask},
    {2, "cache.png", kHillPivot, 0x2002, hillScene, hillMask},
    {5, "cache.png", kCrossingPivot, 0x5005, villageScene, villageMask},
    {8, "Cache.png", kOverpassPivot, 0x8008, overpassScene, overpassMask},
};

// The campaign: one kind on the street, then the hill with more kinds, then the crossing paths,
// and all four kinds at the overpass for the last three.
struct Description {
  int layout, kinds;
  Pivot pivot;
};
const Description kCampaign[10] = {
    {1, 1, kStreetPivot},   {2, 2, kHillPivot},     {2, 2, kHillPivot},     {2, 3, kHillPivot},
    {3, 3, kCrossingPivot}, {3, 3, kCrossingPivot}, {3, 4, kCrossingPivot}, {3, 4, kOverpassPivot},
    {3, 4, kOverpassPivot}, {3, 4, kOverpassPivot},
};

}  // namespace

void drawLevels(const std::filesystem::path& outDir) {
  for (const Level& level : kLevels) {
    const auto folder = outDir / "Niveaux" / std::to_string(level.folder);
    Rng rng(level.seed);
    Surface back = makeSurface(kScreenW, kScreenH);
    level.scene(makeContext(back).get(), rng);
    writeJpeg(back, folder / "Background.jpg", 92);
    Surface mask = makeSurface(kScreenW, kScreenH);
    level.cover(makeContext(mask).get(), rng);
    writePng(mask, folder / level.mask);
  }
  for (int n = 1; n <= 10; ++n) {
    const Description& d = kCampaign[n - 1];
    writeText(std::to_string(d.layout) + "\n" + std::to_string(d.kinds) + "\n" +
                  std::to_string(d.pivot.x) + "\n" + std::to_string(d.pivot.y) + "\n",
              outDir / "Niveaux" / std::to_string(n) / "infos.txt");
  }
}

}  // namespace assetgen
