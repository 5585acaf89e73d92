// The four zombie walk cycles. Each figure is a small skeleton posed per frame (legs on a walk
// cycle whose planted foot keeps pace with the game's 0.75 px a frame, arms reaching or swinging)
// and dressed by its kind. They face left and are lit warm from the front, with the scene's green
// rim light on their backs.
#include <algorithm>
#include <cmath>

#include "draw.h"
#include "draw_assets.h"

namespace assetgen {

using namespace draw;

namespace {

struct Point {
  double x, y;
};

// Angles are measured from straight down, with y growing downward. An angle of 0 gives (x, y +
// length), 90° gives (x - length, y), and π points straight up.
Point along(Point from, double length, double angleFromDown) {
  return {from.x - std::sin(angleFromDown) * length, from.y + std::cos(angleFromDown) * length};
}

double deg(double d) {
  return d * M_PI / 180;
}

// Picks the draw routine in `drawFigure`, and the larger back hunch in `torsoPath` for `Brute`.
enum class Kind { Ordinary, Professor, Woman, Brute };

struct ArmMotion {
  // The arm angle is `base + swing * sin(cycle phase + phase)`; `elbow` is added on top for the
  // forearm.
  double base, swing, elbow, phase;  // degrees from straight down, positive reaching forward
};

// Holds one sprite sheet's setup. The sheet is `frames * width` by `height`. `hipX` places the hip
// across each frame, and `limp` scales down leg 1's swing. `kBuilds` fills these fields by
// position, so their order matters.
struct Build {
  Kind kind;
  const char* file;
  int frames, width, height;
  double hipX;
  double thigh, shin, footLen, torso, neck, headR;
  double shoulderW, hipW, legW, armW, upperArm, forearm, handR;
  double lean, headDroop, limp;
  ArmMotion nearArm, farArm;
  Rgb skin, top, bottom, shoes, hair;
};

// How far the body moves during one animation frame: 5 game frames at 0.75 px.
constexpr double kStridePerFrame = 3.75;

// All points are in frame-local pixels once `walkPose` has shifted them.
struct Pose {
  Point hip, shoulder, head;
  Point knee[2], ankle[2], toe[2];
  Point elbow[2], hand[2];
  double torsoAngle;
};

// Leg 0 is the near leg, arm 0 the near arm.
Pose walkPose(const Build& b, int frame) {
  // `frame / frames` is the fraction of one full walk cycle, so the last frame flows back into
  // frame 0.
  const double phase = 2 * M_PI * frame / b.frames;
  const double legLen = b.thigh + b.shin;
  // The planted foot travels a stride over half a cycle, in step with the ground.
  const double swing = std::asin(std::min(0.6, kStridePerFrame * b.frames / (4 * legLen)));
  Pose p{};
  p.hip = {0, 0};
  for (int leg = 0; leg < 2; ++leg) {
    // The two legs run half a cycle apart. Leg 1 swings less by `limp`.
    const double q = phase + leg * M_PI;
    const double amp = swing * (leg == 1 ? 1 - b.limp : 1);
    const double thigh = amp * std::sin(q);
    // The knee bends only while cos(q) > 0, during half the cycle. The shin angle is the thigh
    // angle minus that bend.
    const double bend = deg(leg == 1 ? 45 : 55) * std::max(0.0, std::cos(q));
    p.knee[leg] = along(p.hip, b.thigh, thigh);
    p.ankle[leg] = along(p.knee[leg], b.shin, thigh - bend);
    // The dragged foot stays flatter and scuffs; the other lifts its toe on the swing.
    const double toeLift = deg(20) * std::max(0.0, std::cos(q)) * (leg == 1 ? 0.3 : 1);
    // The toe points toward -x, raised by `toeLift`, and sits 1 px lower than the ankle line.
    p.toe[leg] = {p.ankle[leg].x - b.footLen * std::cos(toeLift),
                  p.ankle[leg].y - b.footLen * std::sin(toeLift) + 1};
  }
  // Stand the lowest foot on the frame's bottom row: the body bobs as the legs spread.
  double lowest = 0;
  // Whichever point is lowest, ankle + 2.5 or toe + 1.5, is moved to `b.height`. That keeps the
  // foot on the bottom row while the hip rises and falls as the stride opens.
  for (int leg = 0; leg < 2; ++leg)
    lowest = std::max({lowest, p.ankle[leg].y + 2.5, p.toe[leg].y + 1.5});
  const Point shift{b.hipX, b.height - lowest};
  auto moved = [&](Point q) { return Point{q.x + shift.x, q.y + shift.y}; };
  p.hip = moved(p.hip);
  for (int leg = 0; leg < 2; ++leg) {
    p.knee[leg] = moved(p.knee[leg]);
    p.ankle[leg] = moved(p.ankle[leg]);
    p.toe[leg] = moved(p.toe[leg]);
  }
  // The 3° wobble at twice the walk rate gives one sway per step.
  p.torsoAngle = deg(b.lean + 3 * std::sin(2 * phase + 0.6));
  // Adding π turns the down-based angle upward, so the shoulder sits `torso` px above the hip,
  // tilted by `torsoAngle`. The head is placed the same way from the shoulder, with `headDroop`
  // added.
  p.shoulder = along(p.hip, b.torso, M_PI + p.torsoAngle);
  p.head = along(p.shoulder, b.neck + b.headR, M_PI + p.torsoAngle + deg(b.headDroop));
  const ArmMotion* arms[] = {&b.nearArm, &b.farArm};
  for (int arm = 0; arm < 2; ++arm) {
    const ArmMotion& m = *arms[arm];
    // The torso's tilt is added to every arm angle, so the arms move with the body. For Ordinary's
    // near arm {80, 7, 15, 0}, the upper arm sweeps 73° to 87° plus the torso angle, and the
    // forearm adds another 15°.
    const double a = deg(m.base + m.swing * std::sin(phase + deg(m.phase))) + p.torsoAngle;
    const Point root = {p.shoulder.x + (arm == 0 ? -1.0 : 1.5), p.shoulder.y + 1.5};
    p.elbow[arm] = along(root, b.upperArm, a);
    p.hand[arm] = along(p.elbow[arm], b.forearm, a + deg(m.elbow));
  }
  return p;
}

// Light: warm from the front (the player's side), green rim from behind, far limbs in shade.
constexpr Rgb kWarm = palette::warmLight;
// Limbs and shapes on the far side are multiplied by this factor, so they sit in shade.
constexpr double kFarShade = 0.58;

// Draws in three passes. First a rim-coloured copy shifted (+0.7, -0.5), then the base over it,
// which leaves a rim sliver on the back and top edge. Near limbs then get a narrower warm stroke
// shifted toward -x, the front.
void limb(cairo_t* cr, Point a, Point b, double width, Rgb c, bool far) {
  const Rgb base = far ? scale(c, kFarShade) : c;
  segment(cr, a.x + 0.7, a.y - 0.5, b.x + 0.7, b.y - 0.5, width, palette::rim, far ? 0.15 : 0.35);
  segment(cr, a.x, a.y, b.x, b.y, width, base);
  if (!far)
    segment(cr, a.x - width * 0.22, a.y - width * 0.1, b.x - width * 0.22, b.y - width * 0.1,
            width * 0.4, mix(c, kWarm, 0.45), 0.6);
}

// Fills the current path with rim, base and a warm-to-dark sweep from front to back; a round
// stroke of `soften` pixels takes the corners off polygons.
void shadedFill(cairo_t* cr, Rgb c, double left, double right, bool far = false,
                double soften = 0) {
  // The path is copied because each fill consumes it. It is appended again for the rim, base and
  // gradient passes, then freed at the end.
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // When `soften` is 0, nothing is stroked and the fills follow the exact path.
  cairo_set_line_width(cr, soften);
  auto fillPath = [&](Rgb colour, double alpha) {
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    setColor(cr, colour, alpha);
    if (soften > 0) cairo_stroke_preserve(cr);
    cairo_fill(cr);
  };
  cairo_save(cr);
  // The rim pass is offset by (0.8, -0.6) and covered by the base fill, so only a thin edge toward
  // the back and top shows.
  cairo_translate(cr, 0.8, -0.6);
  fillPath(palette::rim, far ? 0.15 : 0.4);
  cairo_restore(cr);
  fillPath(far ? scale(c, kFarShade) : c, 1);
  cairo_new_path(cr);
  cairo_append_path(cr, path);
  // The gradient runs horizontally from `left` to `right`. It starts warm (alpha 0.28, or 0.05 for
  // far shapes), is clear by 45 %, and ends at 35 % black. Callers pass the shape's own horizontal
  // extent.
  cairo_pattern_t* g = cairo_pattern_create_linear(left, 0, right, 0);
  addStop(g, 0, kWarm, far ? 0.05 : 0.28);
  addStop(g, 0.45, kWarm, 0);
  addStop(g, 1, rgb(0x000000), 0.35);
  cairo_set_source(cr, g);
  if (soften > 0) cairo_stroke_preserve(cr);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);
  cairo_path_destroy(path);
}

// Draws a blob of radius r with a drip running 2.2·r below it.
void bloodSpot(cairo_t* cr, double x, double y, double r) {
  setColor(cr, palette::blood, 0.9);
  ellipse(cr, x, y, r, r * 0.8);
  cairo_fill(cr);
  setColor(cr, palette::blood, 0.8);
  segment(cr, x, y, x + 0.3, y + r * 2.2, r * 0.6, palette::blood, 0.85);
}

void leg(cairo_t* cr, const Build& b, const Pose& p, int i, bool bareShin) {
  const bool far = i == 1;
  // Each thigh hangs from its own side of the pelvis.
  const Point root{p.hip.x + (far ? 0.15 : -0.15) * b.hipW, p.hip.y};
  limb(cr, root, p.knee[i], b.legW, b.bottom, far);
  limb(cr, p.knee[i], p.ankle[i], b.legW * 0.85, bareShin ? b.skin : b.bottom, far);
  // The foot starts just below and behind the ankle, at 0.55 of the leg width.
  limb(cr, {p.ankle[i].x + 0.5, p.ankle[i].y + 0.6}, p.toe[i], b.legW * 0.55, b.shoes, far);
}

void arm(cairo_t* cr, const Build& b, const Pose& p, int i, bool bareUpper) {
  const bool far = i == 1;
  limb(cr, p.shoulder, p.elbow[i], b.armW, bareUpper ? b.skin : b.top, far);
  limb(cr, p.elbow[i], p.hand[i], b.armW * 0.82, b.skin, far);
  // Hands: a knuckled lump with crooked fingers reaching on.
  const Rgb hand = far ? scale(b.skin, kFarShade) : b.skin;
  // The unit vector along the forearm aims the fingers. `len` is the forearm length, so every
  // build needs a nonzero `forearm`.
  const double dx = p.hand[i].x - p.elbow[i].x, dy = p.hand[i].y - p.elbow[i].y;
  const double len = std::hypot(dx, dy);
  const double ux = dx / len, uy = dy / len;
  setColor(cr, hand);
  cairo_arc(cr, p.hand[i].x, p.hand[i].y, b.handR, 0, 2 * M_PI);
  cairo_fill(cr);
  // The three fingers reach 1.9·handR along the forearm, spread ±0.6·handR across it, and droop
  // 0.5·handR.
  for (int f = -1; f <= 1; ++f) {
    const double fx = p.hand[i].x + ux * b.handR * 1.9 + uy * f * b.handR * 0.6;
    const double fy = p.hand[i].y + uy * b.handR * 1.9 - ux * f * b.handR * 0.6 + b.handR * 0.5;
    segment(cr, p.hand[i].x, p.hand[i].y, fx, fy, b.handR * 0.55, hand);
  }
}

// The torso as a tapered slab from hips to shoulders, hem ragged when torn.
void torsoPath(cairo_t* cr, const Build& b, const Pose& p, double hemDrop, bool ragged) {
  const double a = p.torsoAngle;
  // At a = 0, p = (1, 0) and u = (0, -1). All corners are built from these two axes, so the slab
  // tilts with the torso.
  const double px = std::cos(a), py = std::sin(a);   // across the body, toward the back
  const double ux = std::sin(a), uy = -std::cos(a);  // up the spine
  // The hem sits `hemDrop` px down the spine from the hip. A negative value, as for Brute with -2,
  // puts it above the hip.
  const Point hem = along(p.hip, hemDrop, a);
  const double len = std::hypot(p.shoulder.x - hem.x, p.shoulder.y - hem.y);
  const double chest = b.shoulderW * 0.18,
               hunch = b.shoulderW * (b.kind == Kind::Brute ? 0.4 : 0.2);
  const Point sf{p.shoulder.x - px * b.shoulderW / 2, p.shoulder.y - py * b.shoulderW / 2};
  const Point sb{p.shoulder.x + px * b.shoulderW / 2, p.shoulder.y + py * b.shoulderW / 2};
  const Point hf{hem.x - px * b.hipW / 2, hem.y - py * b.hipW / 2};
  const Point hb{hem.x + px * b.hipW / 2, hem.y + py * b.hipW / 2};
  cairo_move_to(cr, sf.x, sf.y);
  // Rounded shoulders over the top, a hunched back, a sunken chest.
  cairo_curve_to(cr, sf.x + ux * 2.5, sf.y + uy * 2.5, sb.x + ux * 2.5, sb.y + uy * 2.5, sb.x,
                 sb.y);
  // The back edge bulges toward the back by `hunch`, which is 0.4·shoulderW for Brute and
  // 0.2·shoulderW otherwise.
  cairo_curve_to(cr, sb.x + px * hunch - ux * len * 0.3, sb.y + py * hunch - uy * len * 0.3,
                 hb.x + px * hunch * 0.3 + ux * len * 0.3, hb.y + py * hunch * 0.3 + uy * len * 0.3,
                 hb.x, hb.y);
  const int teeth = ragged ? 3 : 1;
  // The hem runs from back to front with f = 0.5 - t/teeth. Ragged gives f = 1/6, -1/6, -1/2, and
  // the odd points drop 1.6 px down the spine. A plain hem is one straight line to the front
  // corner, where f = -1/2.
  for (int t = 1; t <= teeth; ++t) {
    const double f = 0.5 - static_cast<double>(t) / teeth;
    const double drop = ragged && t % 2 ? 1.6 : 0;
    cairo_line_to(cr, hem.x + px * b.hipW * f - py * drop, hem.y + py * b.hipW * f + px * drop);
  }
  cairo_curve_to(cr, hf.x - px * chest * 0.5 + ux * len * 0.3,
                 hf.y - py * chest * 0.5 + uy * len * 0.3, sf.x - px * chest - ux * len * 0.3,
                 sf.y - py * chest - uy * len * 0.3, sf.x, sf.y);
  cairo_close_path(cr);
}

void torso(cairo_t* cr, const Build& b, const Pose& p, Rgb c, double hemDrop, bool ragged) {
  cairo_save(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  torsoPath(cr, b, p, hemDrop, ragged);
  // The 3 px round stroke takes the corners off the slab.
  shadedFill(cr, c, p.shoulder.x - b.shoulderW / 2, p.shoulder.x + b.shoulderW / 2, false, 3);
  cairo_restore(cr);
}

void headShape(cairo_t* cr, const Build& b, const Pose& p) {
  const double r = b.headR;
  // `cairo_new_path` discards any leftover path, so only the skull and jaw are shaded together.
  cairo_new_path(cr);
  ellipse(cr, p.head.x + r * 0.1, p.head.y, r * 0.95, r);
  // The jaw hangs forward and open.
  cairo_move_to(cr, p.head.x - r * 0.2, p.head.y + r * 0.2);
  cairo_line_to(cr, p.head.x - r * 1.05, p.head.y + r * 0.55);
  cairo_line_to(cr, p.head.x - r * 0.55, p.head.y + r * 1.15);
  cairo_line_to(cr, p.head.x + r * 0.3, p.head.y + r * 0.9);
  cairo_close_path(cr);
  shadedFill(cr, b.skin, p.head.x - r, p.head.x + r);
}

void face(cairo_t* cr, const Build& b, const Pose& p) {
  const double r = b.headR;
  // The eye sits toward -x, on the front of the head. The pupil never shrinks below 0.55 px.
  const Point eye{p.head.x - r * 0.5, p.head.y - r * 0.1};
  setColor(cr, rgb(0x1a0c10), 0.9);
  ellipse(cr, eye.x, eye.y, r * 0.3, r * 0.24);
  cairo_fill(cr);
  setColor(cr, rgb(0xf6f0a0));
  cairo_arc(cr, eye.x - r * 0.05, eye.y, std::max(0.55, r * 0.12), 0, 2 * M_PI);
  cairo_fill(cr);
  // Open mouth with a smear of blood down the chin.
  setColor(cr, rgb(0x220608));
  cairo_move_to(cr, p.head.x - r * 0.95, p.head.y + r * 0.55);
  cairo_line_to(cr, p.head.x - r * 0.25, p.head.y + r * 0.45);
  cairo_line_to(cr, p.head.x - r * 0.55, p.head.y + r * 0.85);
  cairo_close_path(cr);
  cairo_fill(cr);
  segment(cr, p.head.x - r * 0.55, p.head.y + r * 0.85, p.head.x - r * 0.6, p.head.y + r * 1.2,
          r * 0.22, palette::blood, 0.9);
  setColor(cr, palette::bone, 0.8);
  cairo_rectangle(cr, p.head.x - r * 0.8, p.head.y + r * 0.52, r * 0.4, r * 0.12);
  cairo_fill(cr);
}

void drawOrdinary(cairo_t* cr, const Build& b, const Pose& p) {
  // The parts are painted back to front: far arm, far leg, neck, torso, near leg, head, face, then
  // near arm on top.
  arm(cr, b, p, 1, false);
  leg(cr, b, p, 1, false);
  limb(cr, p.shoulder, p.head, b.headR * 0.9, b.skin, false);  // neck
  torso(cr, b, p, b.top, 3, true);
  bloodSpot(cr, p.shoulder.x - 1.5, p.shoulder.y + 6, 1.6);
  // A torn flap of shirt shows grey skin beneath.
  setColor(cr, scale(b.skin, 0.8));
  ellipse(cr, p.hip.x + 2.5, p.hip.y - 7, 1.6, 2.6);
  cairo_fill(cr);
  leg(cr, b, p, 0, false);
  headShape(cr, b, p);
  // Lank hair on the back of the skull.
  setColor(cr, b.hair);
  cairo_arc(cr, p.head.x + b.headR * 0.15, p.head.y - b.headR * 0.05, b.headR * 1.0, M_PI * 1.2,
            M_PI * 2.15);
  cairo_fill(cr);
  // Three strands get longer and spread further back with each step of `s`.
  for (int s = 0; s < 3; ++s)  // strands hanging off the back
    segment(cr, p.head.x + b.headR * (0.3 + 0.25 * s), p.head.y - b.headR * 0.6,
            p.head.x + b.headR * (0.6 + 0.3 * s), p.head.y + b.headR * (0.2 + 0.2 * s), 0.9,
            b.hair);
  face(cr, b, p);
  arm(cr, b, p, 0, false);
}

void glasses(cairo_t* cr, const Build& b, const Pose& p) {
  const double r = b.headR;
  // The lens centre uses the same offsets as the eye in `face`, so the lens rings the eye.
  const Point lens{p.head.x - r * 0.5, p.head.y - r * 0.1};
  cairo_set_line_width(cr, 0.8);
  setColor(cr, rgb(0x101010));
  cairo_arc(cr, lens.x, lens.y, r * 0.36, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_move_to(cr, lens.x + r * 0.36, lens.y);
  cairo_line_to(cr, p.head.x + r * 0.55, p.head.y - r * 0.2);
  cairo_stroke(cr);
  setColor(cr, rgb(0xffffff), 0.85);  // a glint on the lens
  cairo_rectangle(cr, lens.x - r * 0.25, lens.y - r * 0.25, 1, 1);
  cairo_fill(cr);
}

void drawProfessor(cairo_t* cr, const Build& b, const Pose& p) {
  arm(cr, b, p, 1, false);
  // The far hand still clutches a book.
  setColor(cr, rgb(0x5a1e20));
  cairo_save(cr);
  // The book is drawn straight after the far arm, so the far leg, the jacket and the rest of the
  // body cover it.
  cairo_translate(cr, p.hand[1].x, p.hand[1].y + 1);
  cairo_rotate(cr, 0.3);
  cairo_rectangle(cr, -4, -2, 8, 6);
  cairo_fill(cr);
  setColor(cr, rgb(0xd8d0b0), 0.8);
  cairo_rectangle(cr, -4, 3, 8, 1);
  cairo_fill(cr);
  cairo_restore(cr);
  leg(cr, b, p, 1, false);
  limb(cr, p.shoulder, p.head, b.headR * 0.8, b.skin, false);
  // A tweed jacket hanging below the hips, open at the front over shirt and tie.
  torso(cr, b, p, b.top, 6, false);
  const double a = p.torsoAngle;
  const double px = std::cos(a), py = std::sin(a);
  // `sf` repeats `torsoPath`'s front shoulder corner, and `vee` lies 0.55 of the torso down the
  // spine. The shirt wedge and the lapel line run between them.
  const Point sf{p.shoulder.x - px * b.shoulderW / 2, p.shoulder.y - py * b.shoulderW / 2};
  const Point vee = along(p.shoulder, b.torso * 0.55, a);
  setColor(cr, rgb(0xd8d0b4));
  cairo_move_to(cr, sf.x + px * 0.5, sf.y + py * 0.5 - 0.5);
  cairo_line_to(cr, sf.x + px * 5, sf.y + py * 5);
  cairo_line_to(cr, vee.x - px * (b.shoulderW / 2 - 2.5), vee.y - py * (b.shoulderW / 2 - 2.5));
  cairo_line_to(cr, vee.x - px * (b.shoulderW / 2 + 0.8), vee.y - py * (b.shoulderW / 2 + 0.8));
  cairo_close_path(cr);
  cairo_fill(cr);
  const Point knot{sf.x + px * 2.6, sf.y + py * 2.6 + 1};
  const Point tip = along(knot, b.torso * 0.5, a);
  segment(cr, knot.x, knot.y, tip.x - 0.6, tip.y, 1.6, rgb(0x2c5a30));
  // Lapel edge.
  segment(cr, sf.x + px * 5, sf.y + py * 5, vee.x - px * (b.shoulderW / 2 - 2.5),
          vee.y - py * (b.shoulderW / 2 - 2.5), 0.9, scale(b.top, 0.55));
  bloodSpot(cr, p.shoulder.x - 1, p.shoulder.y + 9, 1.3);
  leg(cr, b, p, 0, false);
  headShape(cr, b, p);
  // Bald crown, a grey fringe round the back.
  setColor(cr, b.hair);
  // This arc covers only angles -0.25π to 0.45π around a centre shifted toward +x. That leaves the
  // crown bare and puts the fringe at the back.
  cairo_arc(cr, p.head.x + b.headR * 0.35, p.head.y + b.headR * 0.05, b.headR * 0.75, -M_PI * 0.25,
            M_PI * 0.45);
  cairo_fill(cr);
  face(cr, b, p);
  glasses(cr, b, p);
  arm(cr, b, p, 0, false);
}

void drawWoman(cairo_t* cr, const Build& b, const Pose& p) {
  // Long hair falls behind the shoulders.
  const double r = b.headR;
  // The long hair is painted first, so the arms, dress and head all cover it.
  setColor(cr, scale(b.hair, 0.8));
  cairo_move_to(cr, p.head.x - r * 0.1, p.head.y - r);
  cairo_curve_to(cr, p.head.x + r * 2.2, p.head.y - r * 0.8, p.head.x + r * 1.8,
                 p.shoulder.y + r * 1.8, p.shoulder.x + r * 1.6, p.shoulder.y + r * 2.4);
  cairo_line_to(cr, p.shoulder.x + r * 0.2, p.shoulder.y + r * 1.2);
  cairo_close_path(cr);
  cairo_fill(cr);
  arm(cr, b, p, 1, true);
  leg(cr, b, p, 1, true);
  limb(cr, p.shoulder, p.head, r * 0.7, b.skin, false);
  // A dress flaring from the waist to the knees, hem torn.
  const double a = p.torsoAngle;
  const double px = std::cos(a), py = std::sin(a);
  const double kneeY = (p.knee[0].y + p.knee[1].y) / 2 + 1.5;
  // The skirt widens with the knee spread. For Woman (hipW 9) with knees 10 px apart, flare = 4.5
  // + 3 + 6 = 13.5.
  const double flare = b.hipW / 2 + 3 + 1.2 * std::fabs(p.knee[0].x - p.knee[1].x) / 2;
  const double midX = (p.knee[0].x + p.knee[1].x) / 2;
  cairo_move_to(cr, p.shoulder.x - px * b.shoulderW / 2, p.shoulder.y - py * b.shoulderW / 2);
  cairo_line_to(cr, p.shoulder.x + px * b.shoulderW / 2, p.shoulder.y + py * b.shoulderW / 2);
  cairo_line_to(cr, p.hip.x + b.hipW / 2 - 1, p.hip.y - 4);
  cairo_line_to(cr, midX + flare, kneeY);
  // Five hem points run from the back edge of the skirt to the front, and the odd ones drop 2.5
  // px.
  for (int t = 1; t <= 5; ++t)
    cairo_line_to(cr, midX + flare - 2 * flare * t / 5.0, kneeY + (t % 2 ? 2.5 : 0));
  cairo_line_to(cr, p.hip.x - b.hipW / 2 + 1, p.hip.y - 4);
  cairo_close_path(cr);
  shadedFill(cr, b.top, midX - flare, midX + flare);
  bloodSpot(cr, p.shoulder.x, p.shoulder.y + 5, 1.5);
  bloodSpot(cr, midX + 2, kneeY - 6, 1.2);
  // The near leg is drawn over the skirt, then the thigh is covered again so that only the shin
  // shows below the dress.
  leg(cr, b, p, 0, true);
  // The dress covers the near thigh again.
  setColor(cr, b.top);
  cairo_move_to(cr, p.hip.x - b.hipW / 2 + 1, p.hip.y - 3);
  cairo_line_to(cr, p.hip.x + b.hipW / 2 - 1, p.hip.y - 3);
  cairo_line_to(cr, midX + flare - 1, kneeY - 0.5);
  cairo_line_to(cr, midX - flare + 1, kneeY - 0.5);
  cairo_close_path(cr);
  shadedFill(cr, b.top, midX - flare, midX + flare);
  headShape(cr, b, p);
  setColor(cr, b.hair);
  cairo_arc(cr, p.head.x + r * 0.2, p.head.y - r * 0.15, r * 1.02, M_PI * 0.95, M_PI * 2.45);
  cairo_fill(cr);
  // A strand hanging across the face.
  segment(cr, p.head.x - r * 0.6, p.head.y - r * 0.8, p.head.x - r * 0.9, p.head.y + r * 0.9, 1.1,
          b.hair);
  face(cr, b, p);
  arm(cr, b, p, 0, true);
}

void drawBrute(cairo_t* cr, const Build& b, const Pose& p) {
  arm(cr, b, p, 1, true);
  leg(cr, b, p, 1, false);
  // Bull neck: the head sits low and forward between the shoulders.
  limb(cr, p.shoulder, p.head, b.headR * 1.3, b.skin, false);
  // The torso is filled in skin colour, with the hem 2 px above the hip. The vest then covers only
  // the back half.
  torso(cr, b, p, b.skin, -2, false);
  // A vest torn open over the chest, belly showing.
  const double a = p.torsoAngle;
  const double px = std::cos(a), py = std::sin(a);
  const Point hem = along(p.hip, 1, a);
  cairo_move_to(cr, p.shoulder.x + px * 1, p.shoulder.y + py * 1);
  cairo_line_to(cr, p.shoulder.x + px * b.shoulderW / 2, p.shoulder.y + py * b.shoulderW / 2);
  cairo_line_to(cr, hem.x + px * b.hipW / 2, hem.y + py * b.hipW / 2);
  cairo_line_to(cr, hem.x + px * 2, hem.y + 2);
  cairo_line_to(cr, hem.x + px * 3.5, hem.y - 4);
  cairo_close_path(cr);
  shadedFill(cr, b.top, p.shoulder.x - b.shoulderW / 2, p.shoulder.x + b.shoulderW / 2);
  // Stitches across the chest and belly.
  cairo_set_line_width(cr, 0.8);
  setColor(cr, rgb(0x2a1a14));
  // The seam runs from 5 px to 14 px down the spine. Its x is pulled 5 and 3 px toward the front.
  const Point s0 = along(p.shoulder, 5, a), s1 = along(p.shoulder, 14, a);
  cairo_move_to(cr, s0.x - 5, s0.y);
  cairo_line_to(cr, s1.x - 3, s1.y);
  cairo_stroke(cr);
  for (int k = 0; k < 4; ++k) {
    const double t = (k + 0.5) / 4;
    // The ticks sit at t = 0.125, 0.375, 0.625 and 0.875 along the same shifted seam. At t = 1 the
    // interpolation gives s1.x - 3, the seam's end.
    const double x = s0.x - 5 + (s1.x - s0.x + 2) * t, y = s0.y + (s1.y - s0.y) * t;
    cairo_move_to(cr, x - 1.2, y - 0.6);
    cairo_line_to(cr, x + 1.2, y + 0.6);
    cairo_stroke(cr);
  }
  bloodSpot(cr, p.hip.x - 4, p.hip.y - 8, 2);
  // Belt.
  setColor(cr, rgb(0x1c1410));
  cairo_rectangle(cr, p.hip.x - b.hipW / 2, p.hip.y - 2, b.hipW, 3);
  cairo_fill(cr);
  leg(cr, b, p, 0, false);
  headShape(cr, b, p);
  // Scarred scalp.
  cairo_set_line_width(cr, 0.7);
  setColor(cr, rgb(0x3a2418));
  cairo_move_to(cr, p.head.x - b.headR * 0.5, p.head.y - b.headR * 0.8);
  cairo_line_to(cr, p.head.x + b.headR * 0.6, p.head.y - b.headR * 0.5);
  cairo_stroke(cr);
  face(cr, b, p);
  arm(cr, b, p, 0, true);
}

// Each entry is filled by position, in `Build` field order. The sheet is frames × width wide: 12 ×
// 44 = 528 px for Ordinary, and 13 × 58 = 754 px for Brute.
const Build kBuilds[] = {
    {Kind::Ordinary,
     "Ennemis/basic.png",
     12,
     44,
     64,
     26,
     /*thigh*/ 12.5,
     12.5,
     6,
     17,
     1.5,
     5.5,
     /*shoulderW*/ 14,
     11,
     6,
     4.6,
     10,
     9.5,
     2,
     /*lean*/ 12,
     18,
     0.35,
     {80, 7, 15, 0},
     {88, 6, 20, 140},
     rgb(0x9aa672),
     rgb(0x62789a),
     rgb(0x6a5038),
     rgb(0x3a2a1e),
     rgb(0x3a2c20)},
    {Kind::Professor,
     "Ennemis/prof.png",
     11,
     44,
     68,
     25,
     13,
     13.5,
     6,
     18,
     2,
     5.6,
     10.5,
     9.5,
     4.8,
     3.8,
     10.5,
     10,
     1.8,
     18,
     22,
     0.2,
     {70, 9, 25, 0},
     {20, 12, 10, 180},
     rgb(0x9a9c7c),
     rgb(0x7a5532),
     rgb(0x4e4e58),
     rgb(0x1a1410),
     rgb(0xb0aca0)},
    {Kind::Woman,
     "Ennemis/female.png",
     12,
     42,
     64,
     24,
     12.5,
     13,
     5,
     16.5,
     2.5,
     5.2,
     9,
     9,
     4.2,
     3.2,
     10,
     9.5,
     1.6,
     8,
     14,
     0.45,
     {15, 14, 10, 200},
     {92, 5, 12, 60},
     rgb(0xa4aa8c),
     rgb(0x2f7a74),
     rgb(0x2f7a74),
     rgb(0x2a2020),
     rgb(0x4a2616)},
    {Kind::Brute,
     "Ennemis/hardone.png",
     13,
     58,
     82,
     32,
     17,
     17,
     8,
     22,
     0.5,
     7.2,
     22,
     15,
     9.5,
     7.5,
     13.5,
     12.5,
     3.4,
     22,
     30,
     0.25,
     {25, 20, 25, 180},
     {35, 18, 20, 0},
     rgb(0x7e8c5e),
     rgb(0x44485a),
     rgb(0x4a4432),
     rgb(0x16120e),
     rgb(0x000000)},
};

void drawFigure(cairo_t* cr, const Build& b, const Pose& p) {
  switch (b.kind) {
    case Kind::Ordinary:
      drawOrdinary(cr, b, p);
      break;
    case Kind::Professor:
      drawProfessor(cr, b, p);
      break;
    case Kind::Woman:
      drawWoman(cr, b, p);
      break;
    case Kind::Brute:
      drawBrute(cr, b, p);
      break;
  }
}

}  // namespace

// Every build is drawn onto one horizontal strip, one frame per cell.
void drawZombies(const std::filesystem::path& outDir) {
  for (const Build& b : kBuilds) {
    Surface sheet = makeSurface(b.width * b.frames, b.height);
    Context cr = makeContext(sheet);
    for (int f = 0; f < b.frames; ++f) {
      cairo_save(cr.get());
      // The clip keeps each pose inside its own cell. The translation lets `walkPose`'s
      // frame-local points land in that cell. The restore clears both before the next frame.
      cairo_rectangle(cr.get(), f * b.width, 0, b.width, b.height);
      cairo_clip(cr.get());
      cairo_translate(cr.get(), f * b.width, 0);
      drawFigure(cr.get(), b, walkPose(b, f));
      cairo_restore(cr.get());
    }
    writePng(sheet, outDir / b.file);
  }
}

}  // namespace assetgen
