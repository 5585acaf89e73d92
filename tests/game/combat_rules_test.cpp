// The fight's small rules: angles and boxes, the gun cycle and difficulty, the magazine gauge,
// shots, zombies and the player.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "armes.h"
#include "game_support.h"
#include "geometry.h"
#include "zombies.h"

namespace {

using namespace gametest;

// Compared with exact equality, so deg2rad must land on the float nearest each product: 90 degrees
// gives 1.5707964f, the float nearest pi / 2, and -90 gives its negation.
TEST(Deg2rad, RoundsThePiProductToTheNearestFloat) {
  EXPECT_EQ(deg2rad(180), static_cast<float>(M_PI));
  EXPECT_EQ(deg2rad(90), 1.5707964f);
  EXPECT_EQ(deg2rad(-90), -1.5707964f);
  EXPECT_EQ(deg2rad(0), 0.0f);
}

TEST(IsOutOfScreen, OnlyABoxWhollyPastAnEdgeIsOut) {
  struct Case {
    float x, y;
    int out;
  };
  // For an 8 x 8 box, x 480 leaves its left side on the right edge and still in, while 480.5 is
  // wholly past; x -8 puts its right side at 0, still in, and -8.5 is out. The y cases repeat this
  // with 272 and -8.
  const Case cases[] = {
      {480, 100, 0},    {480.5f, 100, 1}, {-8, 100, 0},    {-8.5f, 100, 1},   {100, 272, 0},
      {100, 272.5f, 1}, {100, -8, 0},     {100, -8.5f, 1}, {-8.5f, -8.5f, 1}, {240, 136, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isOutOfScreen(c.x, c.y, 8, 8), c.out) << c.x << ", " << c.y;
  }
}

// Edges count as contact: the 5 x 5 box at (10, 10) meets the 10 x 10 box only at the corner point
// (10, 10) and still collides, while half a pixel of gap on either axis separates them.
TEST(DoesCollisionHappend, BoxesThatTouchCollideAndAnyGapSeparatesThem) {
  struct Case {
    float x2, y2, w2, h2;
    int hit;
  };
  // Against the box (0, 0) 10 x 10.
  const Case cases[] = {
      {10, 10, 5, 5, 1},      // corners touch
      {10.5f, 10, 5, 5, 0},   // a gap to the right
      {10, 10.5f, 5, 5, 0},   // a gap below
      {-5, -5, 5, 5, 1},      // touching from above left
      {-5.5f, 0, 5, 5, 0},    // a gap to the left
      {0, -5.5f, 5, 5, 0},    // a gap above
      {2, 2, 3, 3, 1},        // inside
      {-20, -20, 50, 50, 1},  // all around
  };
  for (const Case& c : cases) {
    EXPECT_EQ(doesCollisionHappend(0, 0, 10, 10, c.x2, c.y2, c.w2, c.h2), c.hit)
        << c.x2 << ", " << c.y2;
  }
}

TEST(ChangeWeapon, CyclesThroughTheFourGunsAndBackToThePistol) {
  // Each pair is the current gun and what ChangeWeapon returns; {7, 0} shows an index past the
  // last gun also going back to 0.
  const int next[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {7, 0}};
  for (const auto& c : next) EXPECT_EQ(ChangeWeapon(c[0]), c[1]) << c[0];
}

TEST(ApplyDifficulty, ScalesTheStartUpReloadTimesWhateverAnEarlierGameLeft) {
  struct Case {
    double factor;
    int reloads[kWeaponCount];
  };
  // The 1.0 row gives the base times; the others are scaled and truncated toward zero: 0.65 x 130
  // = 84.5 gives 84, 0.65 x 110 = 71.5 gives 71, 1.75 x 110 = 192.5 gives 192.
  const Case cases[] = {
      {0.65, {84, 71, 84, 130}},
      {1.0, {130, 110, 130, 200}},
      {1.75, {227, 192, 227, 350}},
  };
  // Zeroed once and shared by every case and both games, so each result must come from fixed base
  // figures, not from what the previous call wrote.
  Weapon weapons[kWeaponCount] = {};
  for (const Case& c : cases) {
    // Twice in a row: the second game starts from the same figures as the first.
    for (int game = 0; game < 2; ++game) {
      applyDifficulty(weapons, c.factor);
      for (int k = 0; k < kWeaponCount; ++k) {
        EXPECT_EQ(weapons[k].reloadFrames, c.reloads[k]) << c.factor << " gun " << k;
      }
    }
  }
}

TEST(CreerTir, StartsAtTheTurnedMuzzleAndFliesAlongTheAim) {
  // The muzzle point is 52 out at 5 degrees above the aim: 52 cos 5 = 51.802 is added to x and 52
  // sin 5 = 4.532 taken off y, since y grows downward.
  const Shot level = creerTir(52, 5, 100, 150, 0.0f);
  EXPECT_NEAR(level.x, 100 + 51.802, 0.001);
  EXPECT_NEAR(level.y, 150 - 4.532, 0.001);
  EXPECT_EQ(level.velocityX, 8.0f);
  EXPECT_EQ(level.velocityY, 0.0f);
  EXPECT_EQ(level.angle, 0.0f);
  EXPECT_EQ(level.alive, 1);

  // Straight up: the float nearest pi / 2 leaves a trace of leftward speed.
  const Shot up = creerTir(52, 5, 100, 150, 90.0f);
  EXPECT_NEAR(up.velocityX, -3.4969e-7, 1e-10);
  EXPECT_EQ(up.velocityY, 8.0f);
  EXPECT_NEAR(up.x, 100 - 52 * std::sin(5 * M_PI / 180), 0.001);  // the muzzle turned to 95
  EXPECT_NEAR(up.y, 150 - 52 * std::cos(5 * M_PI / 180), 0.001);

  // The shot flies along the aim, not along the muzzle direction.
  const Shot down = creerTir(66, 7, 0, 0, -30.0f);
  // At -30 degrees the speed 8 splits into 8 cos 30, about 6.928, across and 8 sin(-30) = -4; the
  // 7 degree muzzle offset only moves the start point.
  EXPECT_NEAR(down.velocityX, 8 * std::cos(30 * M_PI / 180), 1e-5);
  EXPECT_NEAR(down.velocityY, -4.0, 1e-5);
}

TEST(CreerZombie, FillsEveryFieldWhateverTheEntryHeld) {
  Zombie entry = creerZombie(3, 2, 5, 1, 1);
  entry.frame = 9;
  entry.frameTimer = 4;
  entry.alive = 0;
  entry = creerZombie(2, 3, 160, 479.0f, 120.5f);
  EXPECT_EQ(entry.health, 160);
  EXPECT_EQ(entry.maxHealth, 160);
  EXPECT_EQ(entry.alive, 1);
  EXPECT_EQ(entry.kind, 2);
  EXPECT_EQ(entry.motion, 3);
  EXPECT_EQ(entry.frame, 0);
  EXPECT_EQ(entry.frameTimer, 0);
  EXPECT_EQ(entry.x, 479.0f);
  EXPECT_EQ(entry.y, 120.5f);
}

TEST(CreerJoueur, StartsAtFullHealthReadyToFire) {
  const Player player = creerJoueur(0.0f);
  EXPECT_EQ(player.health, 100.0f);
  EXPECT_EQ(player.reloadTimer, 0);
  EXPECT_EQ(player.triggerReady, 1);
  EXPECT_EQ(player.aimAngle, 0.0f);
  EXPECT_EQ(player.reloading, 0);
}

// What the kit was asked to draw, in order: "sx@x" for a piece of the gauge sheet, "bar x w" for
// a fill, "shot x,y" for a rotated shot sprite.
std::vector<std::string> drawn(const std::vector<TraceRecord>& trace) {
  std::vector<std::string> calls;
  auto n = [](const TraceRecord& r, const char* key) {
    return std::to_string(static_cast<int>(r.num(key)));
  };
  for (const TraceRecord& r : trace) {
    if (r.op() == "blit") calls.push_back(n(r, "sx") + "@" + n(r, "x"));
    if (r.op() == "fill") calls.push_back("bar " + n(r, "x") + " " + n(r, "w"));
    if (r.op() == "rotate") calls.push_back("shot " + n(r, "x") + "," + n(r, "y"));
  }
  return calls;
}

struct GaugeCase {
  const char* what;
  int size, fired;
  unsigned char reloading;
  std::vector<std::string> pieces;
};
// The entry takes only argc and argv, so the case it draws is handed over in this global, assigned
// before each run.
GaugeCase gauge;

int gaugeEntry(int, char**) {
  geInit();
  Image* sheet = geLoadImage("Images/magazine.png");
  printMagazine(10, 260, gauge.size, gauge.fired, sheet, gauge.reloading);
  geSwapBuffers();
  return 0;
}

// In these traces rounds sit 6 pixels apart from x 16, with the right end at 16 + 6 x size (34 for
// three rounds, 58 for seven). Every slot is first drawn spent, then size - fired loaded rounds go
// over them from the left; while reloading, the bar from x 22 is 6 x size wide.
TEST(PrintMagazine, LoadedRoundsFromTheLeftSpentOnTheRightOrTheReloadBar) {
  // Pieces by source x: 0 spent, 16 loaded, 32 left end, 49 right end, 65/75/85 reload pieces.
  const GaugeCase cases[] = {
      {"full: spent rounds covered by loaded ones",
       3,
       0,
       0,
       {"32@10", "0@16", "0@22", "0@28", "16@16", "16@22", "16@28", "49@34"}},
      {"one fired: the last round shows spent",
       3,
       1,
       0,
       {"32@10", "0@16", "0@22", "0@28", "16@16", "16@22", "49@34"}},
      {"empty", 3, 3, 0, {"32@10", "0@16", "0@22", "0@28", "49@34"}},
      {"reloading: no round, a dark bar 6 a round wide",
       7,
       2,
       1,
       {"32@10", "65@16", "bar 22 42", "85@36", "75@58", "49@58"}},
      {"no rounds", 0, 0, 0, {"32@10", "49@16"}},
      {"no rounds reloading", 0, 0, 1, {"32@10", "65@16", "bar 22 0", "85@15", "75@16", "49@16"}},
  };
  StartupData data;
  for (const GaugeCase& c : cases) {
    gauge = c;
    const auto run = runEntry(data.dir, "", gaugeEntry);
    const auto frames = shownFrames(run.trace);
    ASSERT_EQ(frames.size(), 1u) << c.what;
    EXPECT_EQ(drawn(frames[0]), c.pieces) << c.what;
  }
}

TEST(PrintMagazine, TheMachinegunsGaugeSpans442Pixels) {
  gauge = {"", 70, 0, 0, {}};
  StartupData data;
  const auto frames = shownFrames(runEntry(data.dir, "", gaugeEntry).trace);
  ASSERT_EQ(frames.size(), 1u);
  const auto blits = testsupport::filterOp(frames[0], "blit");
  // With the right end at 16 + 6 x 70 = 436, a 442 span from x 10 means that end piece reaches x
  // 452.
  ASSERT_EQ(blits.size(), 142u);  // two ends, 70 spent, 70 loaded
  EXPECT_EQ(blits.back().num("x") + blits.back().num("w") - blits.front().num("x"), 442);
}

std::vector<Shot> shots;

int shotsEntry(int, char**) {
  geInit();
  Image* sprite = geLoadImage("Images/tir.png");  // 10 x 3
  for (Shot& shot : shots) stepShot(shot, sprite);
  geSwapBuffers();
  return 0;
}

// The retire check goes by the position before the move: x 480 is still on with the 10 x 3 sprite,
// 480.5 is wholly past; y -3.5 puts the sprite's bottom at -0.5, above the top, so it retires
// though the move brings it to 4.5.
TEST(StepShot, ALeavingShotIsRetiredButMovedAndDrawnOnceMore) {
  struct Case {
    const char* what;
    Shot shot;
    int alive;
    float x, y;
    std::string drawn;
  };
  const Case cases[] = {
      {"touching the right edge: still on", {480, 100, 8, 0, 0, 1}, 1, 488, 100, "shot 488,100"},
      {"just past it: retired", {480.5f, 100, 8, 0, 0, 1}, 0, 488.5f, 100, "shot 488,100"},
      {"rising: y falls by velocityY", {200, 50.5f, 0, 8, 90, 1}, 1, 200, 42.5f, "shot 200,42"},
      {"drawn truncated toward zero", {-9.5f, 100, 0, 0, 0, 1}, 1, -9.5f, 100, "shot -9,100"},
      {"above the top", {100, -3.5f, 0, -8, 0, 1}, 0, 100, 4.5f, "shot 100,4"},
  };
  // The global outlives the test, so it is emptied before the cases are loaded.
  shots.clear();
  for (const Case& c : cases) shots.push_back(c.shot);
  StartupData data;
  const auto frames = shownFrames(runEntry(data.dir, "", shotsEntry).trace);
  ASSERT_EQ(frames.size(), 1u);
  const auto calls = drawn(frames[0]);
  ASSERT_EQ(calls.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(shots[i].alive, c.alive) << c.what;
    EXPECT_EQ(shots[i].x, c.x) << c.what;
    EXPECT_EQ(shots[i].y, c.y) << c.what;
    EXPECT_EQ(calls[i], c.drawn) << c.what;
  }
}

}  // namespace
