/*
 * Draws the parts of the night scenes onto a cairo context: sky and stars, moon, clouds, ridges,
 * houses, dead trees, tombstones, fences, grass, fog, a vignette and a darkened band behind the
 * menu. Every random choice comes from the caller's Rng, so a scene repeats only if its parts are
 * drawn in the same order from the same seed. Silhouettes go through rimLit. It fills the shape
 * once, shifted by the light offset, in the rim colour, then again in place in the body colour,
 * leaving a thin lit edge.
 */
#include "draw_scene.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace assetgen::scene {

using namespace draw;

void sky(cairo_t* cr, Rng& rng, double horizonY, double starLimitY) {
  // The gradient runs from the top down to horizonY; below that, cairo's default padding keeps
  // skyLow.
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, horizonY);
  addStop(p, 0, palette::skyTop);
  addStop(p, 0.55, palette::skyMid);
  addStop(p, 1, palette::skyLow);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);

  constexpr int kStars = 60;
  for (int i = 0; i < kStars; ++i) {
    // Each star takes five random draws in a fixed order. Changing that order changes every later
    // star and every later part drawn from the same Rng.
    const double x = rng.uniform(0, kScreenW), y = rng.uniform(0, starLimitY);
    // Stars fade linearly with depth: full at the top and none at starLimitY. A star halfway down
    // gets half its random alpha.
    const double fade = 1 - y / starLimitY;
    const double size = rng.uniform(0.35, 0.8);
    setColor(cr, mix(palette::bone, palette::moonGlow, rng.uniform(0, 0.4)),
             fade * rng.uniform(0.25, 0.7));
    cairo_arc(cr, x, y, size, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

void moon(cairo_t* cr, double cx, double cy, double radius) {
  // The two wide glows go down first, so the halo sits behind the disc.
  glow(cr, cx, cy, radius * 7, palette::moonGlow, 0.22);
  glow(cr, cx, cy, radius * 2.6, palette::moonGlow, 0.35);
  cairo_pattern_t* p =
      cairo_pattern_create_radial(cx - radius * 0.3, cy - radius * 0.3, 0, cx, cy, radius);
  addStop(p, 0, rgb(0xf4ffd8));
  addStop(p, 0.7, palette::moon);
  addStop(p, 1, rgb(0xb8dc88));
  cairo_set_source(cr, p);
  cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // Maria: a few soft darker patches give the disc a face.
  const Point maria[] = {{-0.3, -0.2}, {0.25, 0.1}, {-0.05, 0.4}, {0.35, -0.35}};
  const double sizes[] = {0.32, 0.25, 0.2, 0.13};
  for (int i = 0; i < 4; ++i) {
    setColor(cr, rgb(0x9cc070), 0.35);
    ellipse(cr, cx + maria[i].x * radius, cy + maria[i].y * radius, sizes[i] * radius,
            sizes[i] * radius * 0.8);
    cairo_fill(cr);
  }
}

void clouds(cairo_t* cr, Rng& rng, Point moonAt, int count, double yMin, double yMax) {
  for (int i = 0; i < count; ++i) {
    const double cx = rng.uniform(-40, kScreenW + 40), cy = rng.uniform(yMin, yMax);
    const double len = rng.uniform(60, 150), thick = rng.uniform(4, 9);
    // Closeness to the moon falls off exponentially: at 0 px it is 1, and at 120 px about 0.37.
    const double nearMoon = std::exp(-std::hypot(cx - moonAt.x, cy - moonAt.y) / 120);
    for (int puff = 0; puff < 5; ++puff) {
      // Five puffs are spread along len, centred on cx: puff 2 sits at cx, and puffs 0 and 4 sit
      // two fifths of len to either side.
      const double px = cx + (puff - 2) * len / 5 + rng.uniform(-6, 6);
      const double py = cy + rng.uniform(-2, 2);
      const double rx = len / 4 * rng.uniform(0.7, 1.1), ry = thick * rng.uniform(0.7, 1.2);
      // A moon-coloured copy is drawn first, shifted right and up, so the body drawn over it
      // leaves a lit upper edge. Right at the moon its alpha reaches 0.1 + 0.3 = 0.4.
      setColor(cr, palette::moonGlow, 0.10 + 0.3 * nearMoon);
      ellipse(cr, px + 0.5, py - 1.2, rx, ry);
      cairo_fill(cr);
      setColor(cr, mix(palette::skyMid, palette::farSilhouette, 0.5), 0.85);
      ellipse(cr, px, py, rx, ry);
      cairo_fill(cr);
    }
  }
}

void rimLit(cairo_t* cr, const std::function<void()>& buildPath, Rgb body, double rimAlpha,
            Light light) {
  // Only the rim pass is translated, inside save/restore. buildPath runs twice, so it must only
  // add to the path.
  cairo_save(cr);
  cairo_translate(cr, light.dx, light.dy);
  // Clearing the path first keeps leftover segments out of both fills.
  cairo_new_path(cr);
  buildPath();
  setColor(cr, palette::rim, rimAlpha);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_new_path(cr);
  buildPath();
  setColor(cr, body);
  cairo_fill(cr);
}

void ridge(cairo_t* cr, const std::vector<Point>& top, double bottom, Rgb body, double rimAlpha,
           Light light) {
  rimLit(
      cr,
      [&] {
        // The outline drops to bottom at both ends, so top must not be empty and is read left to
        // right.
        cairo_move_to(cr, top.front().x, bottom);
        for (const Point& p : top) cairo_line_to(cr, p.x, p.y);
        cairo_line_to(cr, top.back().x, bottom);
        cairo_close_path(cr);
      },
      body, rimAlpha, light);
}

void town(cairo_t* cr, Rng& rng, double x0, double x1, double groundY, double minH, double maxH,
          Rgb body, double rimAlpha) {
  struct House {
    double x, w, h, roof;
    bool chimney;
  };
  std::vector<House> houses;
  // Houses are laid until x reaches x1, and the last one may run past it. Each step is w plus -6
  // to 3, so neighbours overlap by up to 6 px or leave a gap of up to 3.
  for (double x = x0; x < x1;) {
    const double w = rng.uniform(22, 46);
    // About 60% of houses get a roof peak 0.45 of their width high, and about 40% get a chimney.
    // Braced initialisers evaluate left to right, so the order of draws is fixed for a seed.
    houses.push_back({x, w, rng.uniform(minH, maxH), rng.uniform(0, 1) < 0.6 ? w * 0.45 : 0,
                      rng.uniform(0, 1) < 0.4});
    x += w + rng.uniform(-6, 3);
  }
  auto outline = [&] {
    for (const House& h : houses) {
      const double top = groundY - h.h;
      cairo_move_to(cr, h.x, groundY + 1);
      cairo_line_to(cr, h.x, top);
      if (h.roof > 0) {
        cairo_line_to(cr, h.x + h.w / 2, top - h.roof);
      }
      cairo_line_to(cr, h.x + h.w, top);
      cairo_line_to(cr, h.x + h.w, groundY + 1);
      cairo_close_path(cr);
      if (h.chimney) cairo_rectangle(cr, h.x + h.w * 0.7, top - h.roof * 0.8 - 7, 4, 9);
    }
  };
  rimLit(cr, outline, body, rimAlpha);
  // A few dim windows; most of the town is dark.
  for (const House& h : houses) {
    // There is one window row per 12 px of height and one column every 9 px inside the walls. Each
    // slot is lit with probability 0.14, in warm light 70% of the time.
    const int rows = static_cast<int>(h.h / 12);
    for (int r = 0; r < rows; ++r)
      for (double wx = h.x + 5; wx + 4 < h.x + h.w - 3; wx += 9) {
        if (rng.uniform(0, 1) > 0.14) continue;
        const double wy = groundY - h.h + 5 + r * 12;
        setColor(cr, rng.uniform(0, 1) < 0.7 ? palette::warmLight : palette::moonGlow,
                 rng.uniform(0.35, 0.7));
        cairo_rectangle(cr, std::round(wx), std::round(wy), 3, 4);
        cairo_fill(cr);
      }
  }
}

namespace {

void branch(cairo_t* cr, Rng& rng, double x, double y, double angle, double length, double width,
            int depth, std::vector<std::array<double, 5>>& out) {
  // Angles are measured from the x axis with up positive, hence the minus for y in cairo's
  // downward y.
  const double x1 = x + std::cos(angle) * length, y1 = y - std::sin(angle) * length;
  // A bend halfway makes the limbs gnarled rather than straight sticks.
  const double bend = rng.uniform(-0.35, 0.35);
  const double mx = x + std::cos(angle + bend) * length * 0.5;
  const double my = y - std::sin(angle + bend) * length * 0.5;
  // Each limb is stored as two segments {x0, y0, x1, y1, width}, the outer one 0.8 as wide. They
  // are stroked later in two passes.
  out.push_back({x, y, mx, my, width});
  out.push_back({mx, my, x1, y1, width * 0.8});
  if (depth == 0) return;
  // Limbs at depth 4 and 3 split in two, and those at depth 2 and 1 split into two or three.
  // Children alternate sides, starting left, and shrink to 0.6 to 0.78 of the length and 0.62 of
  // the width.
  const int children = depth > 2 ? 2 : 2 + rng.below(2);
  for (int i = 0; i < children; ++i) {
    const double spread = rng.uniform(0.3, 0.75) * (i % 2 ? 1 : -1);
    branch(cr, rng, x1, y1, angle + spread, length * rng.uniform(0.6, 0.78), width * 0.62,
           depth - 1, out);
  }
}

}  // namespace

void deadTree(cairo_t* cr, Rng& rng, double x, double groundY, double height, Rgb body,
              double rimAlpha, Light light) {
  std::vector<std::array<double, 5>> limbs;
  // The trunk leans up to 0.12 radians from vertical, with length 0.42 and width 0.09 of height,
  // and branches four levels deep.
  branch(cr, rng, x, groundY, M_PI / 2 + rng.uniform(-0.12, 0.12), height * 0.42, height * 0.09, 4,
         limbs);
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  const Rgb colours[] = {palette::rim, body};
  const double alphas[] = {rimAlpha, 1};
  // Pass 0 strokes every limb in rim colour, offset by 0.8 of the light. Pass 1 strokes the body
  // over all of them, so no limb's rim covers another limb's body.
  for (int pass = 0; pass < 2; ++pass) {
    const double ox = pass == 0 ? light.dx * 0.8 : 0, oy = pass == 0 ? light.dy * 0.8 : 0;
    for (const auto& l : limbs) {
      // Widths are floored at 0.7 so the finest twigs keep a visible stroke.
      cairo_set_line_width(cr, std::max(0.7, l[4]));
      setColor(cr, colours[pass], alphas[pass]);
      cairo_move_to(cr, l[0] + ox, l[1] + oy);
      cairo_line_to(cr, l[2] + ox, l[3] + oy);
      cairo_stroke(cr);
    }
  }
  // Roots flare into the ground.
  setColor(cr, body);
  // Two curves rise from 0.12 of height on either side to a point 0.12 of height up the trunk, and
  // the shape is filled in body colour.
  cairo_move_to(cr, x - height * 0.12, groundY + 2);
  cairo_curve_to(cr, x - height * 0.04, groundY - 1, x - height * 0.04, groundY - height * 0.1, x,
                 groundY - height * 0.12);
  cairo_curve_to(cr, x + height * 0.04, groundY - height * 0.1, x + height * 0.04, groundY - 1,
                 x + height * 0.12, groundY + 2);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_restore(cr);
}

void tombstone(cairo_t* cr, double x, double groundY, double w, double h, int shape, Rgb body,
               double rimAlpha, double tilt) {
  cairo_save(cr);
  cairo_translate(cr, x, groundY);
  // Translating to the foot and rotating there tilts the stone about its base.
  cairo_rotate(cr, tilt);
  auto path = [&] {
    // shape % 3 picks the form; a negative shape gives a negative remainder and falls to the slab.
    switch (shape % 3) {
      case 0:  // rounded headstone
        cairo_move_to(cr, -w / 2, 1);
        cairo_line_to(cr, -w / 2, -h + w / 2);
        // From π to 2π the arc passes 3π/2, which is straight up in cairo's y-down space, so it
        // caps the stone.
        cairo_arc(cr, 0, -h + w / 2, w / 2, M_PI, 2 * M_PI);
        cairo_line_to(cr, w / 2, 1);
        cairo_close_path(cr);
        break;
      case 1:  // cross
        cairo_rectangle(cr, -w * 0.15, -h, w * 0.3, h + 1);
        cairo_rectangle(cr, -w / 2, -h * 0.78, w, w * 0.3);
        break;
      default:  // square slab with a peaked top
        cairo_move_to(cr, -w / 2, 1);
        cairo_line_to(cr, -w / 2, -h * 0.85);
        cairo_line_to(cr, 0, -h);
        cairo_line_to(cr, w / 2, -h * 0.85);
        cairo_line_to(cr, w / 2, 1);
        cairo_close_path(cr);
    }
  };
  rimLit(cr, path, body, rimAlpha);
  cairo_restore(cr);
}

void ironFence(cairo_t* cr, double x0, double x1, double groundY, double height, Rgb body,
               double rimAlpha, double slope) {
  auto path = [&] {
    // A picket stands every 6 px on the sloped ground, each topped by a small triangle spike. The
    // two rails are 1.3 px bands at 0.2 and 0.8 of height above the ground, following the same
    // slope.
    for (double x = x0; x <= x1; x += 6) {
      const double g = groundY + (x - x0) * slope;
      cairo_rectangle(cr, x, g - height, 1.4, height + 1);
      cairo_move_to(cr, x - 1.2, g - height);
      cairo_line_to(cr, x + 0.7, g - height - 3.5);
      cairo_line_to(cr, x + 2.6, g - height);
      cairo_close_path(cr);
    }
    for (double rail : {0.2, 0.8}) {
      cairo_move_to(cr, x0, groundY - height * rail);
      cairo_line_to(cr, x1 + 1.4, groundY + (x1 - x0) * slope - height * rail);
      cairo_line_to(cr, x1 + 1.4, groundY + (x1 - x0) * slope - height * rail + 1.3);
      cairo_line_to(cr, x0, groundY - height * rail + 1.3);
      cairo_close_path(cr);
    }
  };
  // The fence uses its own light offset of 0.6 right and 0.7 up.
  rimLit(cr, path, body, rimAlpha, {0.6, -0.7});
}

void grass(cairo_t* cr, Rng& rng, double x0, double x1, double groundY, double slope, double height,
           Rgb body) {
  setColor(cr, body);
  // Blade spacing is random between 1.5 and 4 px, and all blades go into one path with a single
  // fill at the end.
  for (double x = x0; x < x1; x += rng.uniform(1.5, 4)) {
    const double g = groundY + (x - x0) * slope + 1;
    const double h = height * rng.uniform(0.4, 1.0);
    const double lean = rng.uniform(-3, 3);
    cairo_move_to(cr, x - 1, g);
    // Each blade is a curved spike about 2 px wide at its foot, 0.4 to 1 of height tall, leaning
    // up to 3 px either way.
    cairo_curve_to(cr, x, g - h * 0.4, x + lean * 0.5, g - h * 0.8, x + lean, g - h);
    cairo_curve_to(cr, x + lean * 0.5 + 0.6, g - h * 0.7, x + 1, g - h * 0.3, x + 1.2, g);
    cairo_close_path(cr);
  }
  cairo_fill(cr);
}

void fog(cairo_t* cr, double y, double height, double alpha) {
  // The mist is transparent at both edges of the band and reaches alpha at y, across the full
  // screen width.
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y - height / 2, 0, y + height / 2);
  const Rgb mist = mix(palette::skyLow, palette::moonGlow, 0.25);
  addStop(p, 0, mist, 0);
  addStop(p, 0.5, mist, alpha);
  addStop(p, 1, mist, 0);
  cairo_set_source(cr, p);
  cairo_rectangle(cr, 0, y - height / 2, kScreenW, height);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void vignette(cairo_t* cr, double strength) {
  // The vignette is clear within 0.45 of the screen height from the centre and reaches strength at
  // 0.62 of the width. Gradients pad by default, so everything beyond, corners included, stays at
  // full strength.
  cairo_pattern_t* p = cairo_pattern_create_radial(kScreenW / 2.0, kScreenH / 2.0, kScreenH * 0.45,
                                                   kScreenW / 2.0, kScreenH / 2.0, kScreenW * 0.62);
  addStop(p, 0, rgb(0x000000), 0);
  addStop(p, 1, rgb(0x050210), strength);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
}

void calmMenuBand(cairo_t* cr, double strength) {
  cairo_save(cr);
  // Scaling y by 0.6 squashes the 170 radius circle into an ellipse 340 wide and 204 tall, centred
  // at (240, 102). It is darkest in the middle and fades to nothing at its edge.
  cairo_translate(cr, 240, 102);
  cairo_scale(cr, 1.0, 0.6);
  cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 20, 0, 0, 170);
  addStop(p, 0, rgb(0x05030c), strength);
  addStop(p, 0.6, rgb(0x05030c), strength * 0.7);
  addStop(p, 1, rgb(0x05030c), 0);
  cairo_set_source(cr, p);
  cairo_arc(cr, 0, 0, 170, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
}

}  // namespace assetgen::scene
