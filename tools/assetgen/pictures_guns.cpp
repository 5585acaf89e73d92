// The four guns, drawn pointing right with the grip on the image centre (the pivot the game turns
// them about). Each is drawn in pivot coordinates (x forward, y down) with its bore on the line
// that puts the muzzle at the distance and angle of the weapon table.
#include <cmath>
#include <functional>

#include "draw.h"
#include "draw_assets.h"

namespace assetgen {

using namespace draw;

namespace {

struct Material {
  Rgb light, dark;
};

constexpr Material kSteel{rgb(0x767e92), rgb(0x23262f)};
constexpr Material kBlued{rgb(0x5a6274), rgb(0x15171e)};
constexpr Material kPolymer{rgb(0x4a4a50), rgb(0x141416)};
constexpr Material kWood{rgb(0xa8643a), rgb(0x4a2414)};
constexpr Material kBrass{rgb(0xf0d080), rgb(0x8a6020)};
constexpr Rgb kOutline = rgb(0x07060a);

// One part of a gun: a vertical sheen (light from above), a dark outline and the moon's rim
// along the top edge.
void part(cairo_t* cr, const std::function<void()>& path, Material m) {
  cairo_save(cr);
  cairo_new_path(cr);
  path();
  double x0, y0, x1, y1;
  cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  addStop(g, 0, m.light);
  addStop(g, 0.35, mix(m.light, m.dark, 0.45));
  addStop(g, 1, m.dark);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, 0.8);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setColor(cr, kOutline, 0.9);
  cairo_stroke(cr);
  // Rim: the path's outline clipped to its own top two pixels.
  cairo_rectangle(cr, x0 - 1, y0 - 1, x1 - x0 + 2, 2.2);
  cairo_clip(cr);
  path();
  cairo_set_line_width(cr, 1.0);
  setColor(cr, palette::rim, 0.55);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void box(cairo_t* cr, double x0, double y0, double x1, double y1, Material m, double r = 0.8) {
  part(
      cr, [&] { roundedRect(cr, x0, y0, x1 - x0, y1 - y0, r); }, m);
}

void poly(cairo_t* cr, std::initializer_list<std::pair<double, double>> pts, Material m) {
  part(
      cr,
      [&] {
        bool first = true;
        for (auto [x, y] : pts) {
          if (first)
            cairo_move_to(cr, x, y);
          else
            cairo_line_to(cr, x, y);
          first = false;
        }
        cairo_close_path(cr);
      },
      m);
}

void line(cairo_t* cr, double x0, double y0, double x1, double y1, double w, Rgb c, double a = 1) {
  segment(cr, x0, y0, x1, y1, w, c, a);
}

// Muzzle and bore height for a weapon's distance and angle.
struct Bore {
  double muzzleX, y;
};
Bore boreFor(double distance, double angleDeg) {
  const double a = angleDeg * M_PI / 180;
  return {distance * std::cos(a), -distance * std::sin(a)};
}

void triggerGuard(cairo_t* cr, double x0, double x1, double top, double depth) {
  cairo_save(cr);
  cairo_set_line_width(cr, 1.6);
  setColor(cr, kBlued.dark);
  cairo_move_to(cr, x0, top);
  cairo_curve_to(cr, x0, top + depth, x1, top + depth, x1, top);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 0.6);
  setColor(cr, kSteel.light, 0.6);
  cairo_move_to(cr, x0 + 0.6, top + 0.5);
  cairo_curve_to(cr, x0 + 0.6, top + depth - 1, x1 - 0.6, top + depth - 1, x1 - 0.6, top + 0.5);
  cairo_stroke(cr);
  cairo_restore(cr);
  line(cr, (x0 + x1) / 2 + 1, top, (x0 + x1) / 2 - 0.5, top + depth * 0.6, 1.3, kBlued.dark);
}

void revolver(cairo_t* cr) {
  const Bore b = boreFor(52, 5);
  // Wooden grip, the hand's place, round the pivot.
  poly(cr, {{-5, -3}, {4, -3}, {3, 2}, {-4, 14}, {-7, 17}, {-14, 16}, {-13, 10}, {-8, 2}}, kWood);
  for (int i = 0; i < 4; ++i)  // chequering
    line(cr, -9 + i * 1.5, 4 + i * 2.5, -4 + i * 0.8, 4 + i * 2.5, 0.5, kWood.dark, 0.7);
  triggerGuard(cr, 3, 11, -1, 8);
  // Frame, hammer, cylinder, barrel with its underlug and top rib.
  poly(cr, {{-8, -8}, {16, -8}, {16, -1}, {4, -1}, {4, -3}, {-5, -3}}, kBlued);
  poly(cr, {{-8, -7}, {-14, -13}, {-12, -14}, {-5, -9}}, kBlued);
  box(cr, 1, b.y - 5.5, 16, 2.5, kSteel, 2.5);
  for (double fx : {4.5, 8.5, 12.5}) line(cr, fx, b.y - 3.5, fx, 1, 1.1, kBlued.dark, 0.8);
  box(cr, 16, 0 - 1.5, 45, 1, kBlued, 1);
  box(cr, 15, b.y - 3, b.muzzleX, b.y + 3, kSteel, 1);
  box(cr, 15, b.y - 4.6, b.muzzleX - 1, b.y - 3, kBlued, 0.4);
  poly(cr, {{b.muzzleX - 5, b.y - 4.6}, {b.muzzleX - 3, b.y - 7.5}, {b.muzzleX - 1, b.y - 4.6}},
       kBlued);
  // The bore's mouth.
  setColor(cr, kOutline);
  ellipse(cr, b.muzzleX - 0.4, b.y, 0.6, 1.4);
  cairo_fill(cr);
}

void smg(cairo_t* cr) {
  const Bore b = boreFor(59, 6);
  // Stubby folded stock behind the receiver.
  box(cr, -30, -13, -19, -4, kPolymer, 2);
  setColor(cr, kOutline);
  roundedRect(cr, -27, -10.5, 6, 4, 1.5);
  cairo_fill(cr);
  // The grip is the magazine well: magazine sticking out under it.
  box(cr, -3, 14, 5, 21, kBlued, 0.6);
  poly(cr, {{-6, -2}, {6, -2}, {6, 15}, {-5, 15}}, kPolymer);
  for (int i = 0; i < 4; ++i) line(cr, -4, 2 + i * 3.2, 4, 2 + i * 3.2, 0.6, kOutline, 0.7);
  triggerGuard(cr, 7, 15, -2, 8);
  // Receiver box with a ribbed top cover, fore grip and a short barrel.
  box(cr, -20, -14, 46, -2, kSteel, 1.5);
  for (double x = -14; x < 40; x += 4) line(cr, x, -13.2, x + 1.5, -13.2, 1.2, kSteel.dark, 0.7);
  box(cr, 16, -3, 44, 3, kPolymer, 1.5);
  box(cr, 21, -18, 25, -14, kBlued, 0.8);    // cocking knob
  box(cr, 40, -17.5, 43, -14, kBlued, 0.5);  // front sight
  box(cr, 46, b.y - 2.2, b.muzzleX, b.y + 2.2, kSteel, 0.8);
  box(cr, 45, b.y - 3.2, 49, b.y + 3.2, kBlued, 0.8);  // barrel nut
  setColor(cr, kOutline);
  ellipse(cr, b.muzzleX - 0.3, b.y, 0.5, 1.2);
  cairo_fill(cr);
}

void rifle(cairo_t* cr) {
  const Bore b = boreFor(66, 6);
  // Buttstock.
  poly(cr, {{-46, -11}, {-16, -9}, {-16, -1}, {-30, 0}, {-46, 5}}, kPolymer);
  box(cr, -48, -12, -45, 6, kBlued, 0.8);
  // Pistol grip, sloping back from the pivot.
  poly(cr, {{-5, -2}, {4, -2}, {-1, 14}, {-9, 13}}, kPolymer);
  // Curved magazine ahead of the grip.
  part(
      cr,
      [&] {
        cairo_move_to(cr, 8, 0);
        cairo_line_to(cr, 16, 0);
        cairo_curve_to(cr, 17, 7, 19, 13, 22, 19);
        cairo_line_to(cr, 14, 21);
        cairo_curve_to(cr, 11, 15, 9, 8, 8, 0);
        cairo_close_path(cr);
      },
      kBlued);
  triggerGuard(cr, 0, 8, -2, 7);
  // Lower and upper receiver, carry handle, ribbed handguard, barrel, sight and flash hider.
  box(cr, -17, -6, 17, 0.5, kBlued, 1);
  box(cr, -17, -12, 18, -5, kSteel, 1);
  part(
      cr,
      [&] {
        cairo_move_to(cr, -12, -12);
        cairo_line_to(cr, -11, -19);
        cairo_line_to(cr, 10, -19);
        cairo_line_to(cr, 11, -12);
        cairo_line_to(cr, 7, -12);
        cairo_line_to(cr, 6, -16);
        cairo_line_to(cr, -7, -16);
        cairo_line_to(cr, -8, -12);
        cairo_close_path(cr);
      },
      kBlued);
  box(cr, 18, -12, 45, -1.5, kPolymer, 3);
  for (double x = 21; x < 43; x += 3) line(cr, x, -10, x, -3.5, 1.0, kOutline, 0.55);
  box(cr, 45, b.y - 1.6, b.muzzleX - 4, b.y + 1.6, kSteel, 0.5);
  poly(cr, {{45, b.y - 1.6}, {46.5, b.y - 10}, {48.5, b.y - 10}, {50, b.y - 1.6}}, kBlued);
  box(cr, b.muzzleX - 5, b.y - 2.4, b.muzzleX, b.y + 2.4, kBlued, 0.6);
  for (double x : {b.muzzleX - 3.5, b.muzzleX - 1.8})
    line(cr, x, b.y - 1.8, x, b.y + 1.8, 0.6, kOutline, 0.8);
}

void machineGun(cairo_t* cr) {
  const Bore b = boreFor(66, 7);
  // The belt of rounds hangs from the feed under the receiver.
  for (int i = 0; i < 9; ++i) {
    const double t = i / 8.0;
    const double x = 10 - 22 * t + 6 * std::sin(t * M_PI);
    const double y = 1 + 22 * std::sin(t * M_PI * 0.5);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, -0.25 - t * 0.5);
    box(cr, -1.6, -4.5, 1.6, 2, kBrass, 0.8);
    poly(cr, {{-1.3, -4.5}, {0, -7}, {1.3, -4.5}}, {rgb(0xe0a070), rgb(0x7a3a18)});
    box(cr, -2.2, -1, 2.2, 1.5, kBlued, 0.3);  // link
    cairo_restore(cr);
  }
  // Stock and grip.
  poly(cr, {{-52, -13}, {-20, -12}, {-20, 0}, {-36, 1}, {-52, 7}}, kWood);
  box(cr, -54, -14, -50, 8, kBlued, 1);
  poly(cr, {{-5, -2}, {4, -2}, {0, 15}, {-8, 14}}, kWood);
  triggerGuard(cr, 1, 9, -2, 7);
  // Heavy receiver with the hinged feed cover.
  box(cr, -21, -17, 26, 1, kSteel, 1.5);
  poly(cr, {{-6, -17}, {22, -17}, {20, -22}, {-2, -22}}, kBlued);
  line(cr, -3, -19.5, 19, -19.5, 0.6, kOutline, 0.6);
  box(cr, 4, -3, 14, 2, kBlued, 0.5);  // feed tray
  // Perforated barrel jacket, carry handle, folded bipod, barrel and flash hider.
  box(cr, 26, b.y - 5, 56, b.y + 5, kSteel, 2);
  setColor(cr, kOutline);
  for (double x = 29; x < 54; x += 4.5) {
    ellipse(cr, x, b.y - 1.5, 1.3, 1.5);
    ellipse(cr, x + 2.2, b.y + 2.2, 1.2, 1.3);
  }
  cairo_fill(cr);
  part(
      cr,
      [&] {
        cairo_move_to(cr, 30, b.y - 5);
        cairo_curve_to(cr, 31, b.y - 13, 43, b.y - 13, 44, b.y - 5);
        cairo_line_to(cr, 42, b.y - 5);
        cairo_curve_to(cr, 41, b.y - 10.5, 33, b.y - 10.5, 32, b.y - 5);
        cairo_close_path(cr);
      },
      kBlued);
  line(cr, 30, b.y + 7, 55, b.y + 6, 2, kBlued.dark);
  line(cr, 30, b.y + 8.5, 53, b.y + 8, 1.6, kBlued.light, 0.8);
  box(cr, 56, b.y - 2, b.muzzleX - 4, b.y + 2, kSteel, 0.5);
  poly(cr,
       {{b.muzzleX - 5, b.y - 2.2},
        {b.muzzleX, b.y - 3.4},
        {b.muzzleX, b.y + 3.4},
        {b.muzzleX - 5, b.y + 2.2}},
       kBlued);
}

struct Gun {
  const char* file;
  int width, height;
  void (*draw)(cairo_t*);
};

// Wide enough for the muzzle on the right and, mirrored, the stock on the left.
const Gun kGuns[] = {
    {"Armes/357magnum.png", 112, 40, revolver},
    {"Armes/uzi.png", 124, 48, smg},
    {"Armes/m16.png", 140, 48, rifle},
    {"Armes/machinegun.png", 140, 56, machineGun},
};

}  // namespace

void drawGuns(const std::filesystem::path& outDir) {
  for (const Gun& g : kGuns) {
    Surface s = makeSurface(g.width, g.height);
    Context cr = makeContext(s);
    cairo_translate(cr.get(), g.width / 2.0, g.height / 2.0);
    g.draw(cr.get());
    writePng(s, outDir / g.file);
  }
}

}  // namespace assetgen
