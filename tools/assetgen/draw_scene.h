// Pieces of the night scenes: sky, moon, rim-lit silhouettes, trees, fences, graves, fog.
// Every scene of the set is built from these, which keeps one look across them.
#pragma once

#include <functional>
#include <vector>

#include "draw.h"

namespace assetgen::scene {

using draw::Rgb;
using draw::Rng;

constexpr int kScreenW = 480;
constexpr int kScreenH = 272;

struct Point {
  double x, y;
};

// Where the light comes from: the rim lies on the side of each silhouette facing the moon.
struct Light {
  double dx = 0.9, dy = -1.0;
};

// Dusk gradient down to horizonY, with a few faint stars above starLimitY.
void sky(cairo_t* cr, Rng& rng, double horizonY, double starLimitY);
void moon(cairo_t* cr, double cx, double cy, double radius);
void clouds(cairo_t* cr, Rng& rng, Point moonAt, int count, double yMin, double yMax);

// Fills the path that buildPath makes twice: in the rim colour shifted toward the light, then in
// the body colour in place, so a thin rim shows on the lit side.
void rimLit(cairo_t* cr, const std::function<void()>& buildPath, Rgb body, double rimAlpha,
            Light light = {});
// A silhouette whose top edge runs through the points and whose body reaches down to bottom.
void ridge(cairo_t* cr, const std::vector<Point>& top, double bottom, Rgb body, double rimAlpha,
           Light light = {});
// A rolling skyline of roofs, chimneys and a few dimly lit windows between x0 and x1.
void town(cairo_t* cr, Rng& rng, double x0, double x1, double groundY, double minH, double maxH,
          Rgb body, double rimAlpha);

void deadTree(cairo_t* cr, Rng& rng, double x, double groundY, double height, Rgb body,
              double rimAlpha, Light light = {});
void tombstone(cairo_t* cr, double x, double groundY, double w, double h, int shape, Rgb body,
               double rimAlpha, double tilt = 0);
void ironFence(cairo_t* cr, double x0, double x1, double groundY, double height, Rgb body,
               double rimAlpha, double slope = 0);
void grass(cairo_t* cr, Rng& rng, double x0, double x1, double groundY, double slope, double height,
           Rgb body);

// A soft horizontal band of mist.
void fog(cairo_t* cr, double y, double height, double alpha);
void vignette(cairo_t* cr, double strength);
// Darkens the band the menus print in (x centred on 240, y 25-175) so their labels stay legible.
void calmMenuBand(cairo_t* cr, double strength);

}  // namespace assetgen::scene
