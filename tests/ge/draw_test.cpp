// Filled rectangles, the clear, rotations and the swap of the two frames.
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "ge_fixture.h"

namespace getest {
namespace {

constexpr uint32_t kOpaqueBlack = 0xff000000;

using DrawTest = GeTest;

TEST_F(DrawTest, FillsBlendByTheirAlpha) {
  struct Case {
    const char* what;
    uint32_t background;  // 0xAABBGGRR
    uint32_t fill;        // 0xAABBGGRR
    uint32_t expected;    // premultiplied 0xAARRGGBB
  };
  const Case cases[] = {
      {"opaque red", 0xffffffff, 0xff0000ff, 0xffff0000},
      {"health bar back over white", 0xffffffff, 0x82000000, 0xff7d7d7d},
      {"health bar fill over black", 0xff000000, 0x960000b7, 0xff6c0000},
      {"fully transparent", 0xff336699, 0x00ffffff, 0xff996633},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clearTo(c.background);
    geFillRectScreen(350, 10, 102, 10, c.fill);
    EXPECT_TRUE(near(pixel(350, 10), c.expected));
    EXPECT_TRUE(near(pixel(451, 19), c.expected));
    EXPECT_EQ(pixel(452, 10), pixel(349, 10));
    EXPECT_EQ(pixel(350, 20), pixel(349, 10));
  }
}

TEST_F(DrawTest, ClearFillsTheWholeFrameWithTheClearColour) {
  geFillRectScreen(0, 0, 480, 272, 0xff0000ff);
  clearTo(0xff282828);
  expectFrame([](int, int) { return 0xff282828u; });
}

TEST_F(DrawTest, FillsClipToTheScreenWhateverTheirArguments) {
  struct Case {
    int x, y, w, h;
  };
  const Case cases[] = {
      {-5, -5, 10, 10},
      {475, 267, 10, 10},
      {0, 0, 480, 272},
      {-1, 0, 482, 272},
      {100, 100, -10, 10},
      {100, 100, 0, 10},
      {480, 0, 10, 10},
      {0, 272, 10, 10},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {-10, -10, INT_MAX, INT_MAX},
      {INT_MIN, 5, -1, 5},
      {200, INT_MIN + 1, 3, INT_MAX},
  };
  constexpr uint32_t kPainted = 0xff0000ff;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
    clearTo(kOpaqueBlack);
    geFillRectScreen(c.x, c.y, c.w, c.h, kPainted);
    expectFrame([&](int x, int y) {
      const int64_t dx = int64_t{x} - c.x, dy = int64_t{y} - c.y;
      const bool inside = dx >= 0 && dx < c.w && dy >= 0 && dy < c.h;
      return inside ? 0xffff0000u : kOpaqueBlack;
    });
  }
}

// A 4 x 2 picture with a different colour in every pixel, A to H.
constexpr uint32_t kLetters[2][4] = {{0xff110000, 0xff220000, 0xff330000, 0xff440000},
                                     {0xff001100, 0xff002200, 0xff003300, 0xff004400}};
uint32_t letter(int x, int y) {
  return kLetters[y][x];
}

TEST_F(DrawTest, QuarterTurnsMoveWholePixelsAboutTheCentre) {
  Image* image = load(pictureOf(4, 2, letter));
  // Where each screen pixel of the turned picture comes from, centred on (10, 10).
  struct Case {
    float degrees;
    int left, top, width, height;
    uint32_t (*source)(int dx, int dy);  // dx, dy from the turned picture's top-left
  };
  const auto counterClockwise = [](int dx, int dy) { return letter(3 - dy, dx); };
  const auto clockwise = [](int dx, int dy) { return letter(dy, 1 - dx); };
  const auto halfTurn = [](int dx, int dy) { return letter(3 - dx, 1 - dy); };
  const Case cases[] = {
      {90.0f, 9, 8, 2, 4, counterClockwise},
      {-270.0f, 9, 8, 2, 4, counterClockwise},
      {450.0f, 9, 8, 2, 4, counterClockwise},
      {-90.0f, 9, 8, 2, 4, clockwise},
      {270.0f, 9, 8, 2, 4, clockwise},
      {180.0f, 8, 9, 4, 2, halfTurn},
      {0.0f, 8, 9, 4, 2, [](int dx, int dy) { return letter(dx, dy); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    clearTo(kOpaqueBlack);
    geDrawImageRotated(10, 10, image, 1, c.degrees);
    expectFrame([&](int x, int y) {
      const int dx = x - c.left, dy = y - c.top;
      const bool inside = dx >= 0 && dx < c.width && dy >= 0 && dy < c.height;
      return inside ? c.source(dx, dy) : kOpaqueBlack;
    });
  }
}

// Like a gun sprite: the grip at the centre, the left half clear.
TEST_F(DrawTest, TurnedSpritesKeepAllTheirInk) {
  Image* gun = load(pictureOf(8, 2, [](int x, int y) { return x < 4 ? 0u : letter(x - 4, y); }));
  clearTo(kOpaqueBlack);
  geDrawImageRotated(10, 10, gun, 1, 90.0f);
  expectFrame([](int x, int y) {
    const int dx = x - 9, dy = y - 6;
    return dx >= 0 && dx < 2 && dy >= 0 && dy < 4 ? letter(3 - dy, dx) : kOpaqueBlack;
  });
}

TEST_F(DrawTest, UncentredRotationTakesTheTopLeftOfTheUnturnedPicture) {
  Image* image = load(pictureOf(4, 2, letter));
  clearTo(kOpaqueBlack);
  geDrawImageRotated(8, 9, image, 0, 90.0f);
  EXPECT_EQ(pixel(9, 8), letter(3, 0));    // D, top right, goes to the top-left corner
  EXPECT_EQ(pixel(10, 11), letter(0, 1));  // E, bottom left, to the bottom-right corner
}

TEST_F(DrawTest, OddAnglesAreSmoothAndKeepTheCentre) {
  Image* image = load(pictureOf(20, 20, [](int, int) -> uint32_t { return 0xffffffff; }));
  clearTo(kOpaqueBlack);
  geDrawImageRotated(100, 100, image, 1, 45.0f);
  EXPECT_EQ(pixel(100, 100), 0xffffffffu);
  // The corners reach 10 * sqrt(2) = 14.1 pixels out along the axes; the edges are blended.
  EXPECT_EQ(pixel(100, 88), 0xffffffffu);
  EXPECT_EQ(pixel(100, 84), kOpaqueBlack);
  int blended = 0;
  double covered = 0;  // in whole pixels
  for (int y = 80; y < 120; ++y) {
    for (int x = 80; x < 120; ++x) {
      const uint32_t red = (pixel(x, y) >> 16) & 0xff;
      blended += red > 0 && red < 0xff;
      covered += red / 255.0;
    }
  }
  EXPECT_GT(blended, 40);
  // Turning keeps the area, its blended edges included.
  EXPECT_NEAR(covered, 400, 4);
}

// A turn is drawn once and reused: wherever it lands, even partly off the screen, it is the same
// pixels as at any other place, moved by whole pixels.
TEST_F(DrawTest, ATurnLooksTheSameWhereverItIsDrawn) {
  const auto colour = [](int x, int y) -> uint32_t {
    return 0xff000000u | static_cast<uint32_t>(x * 20) << 16 | static_cast<uint32_t>(y * 30) << 8;
  };
  constexpr int kAt = 200;  // where the reference is drawn, well inside the screen
  for (const auto& [width, height] : {std::pair{11, 6}, std::pair{12, 7}}) {
    Image* image = load(pictureOf(width, height, colour));
    for (const float degrees : {33.0f, -140.5f}) {
      for (const int centered : {1, 0}) {
        clearTo(kOpaqueBlack);
        geDrawImageRotated(kAt, kAt, image, centered, degrees);
        const std::vector<uint32_t> reference(geFramePixels(), geFramePixels() + 480 * 272);
        for (const auto& [x, y] :
             {std::pair{-5, -4}, std::pair{476, 269}, std::pair{3, 150}, std::pair{kAt, kAt}}) {
          SCOPED_TRACE(testing::Message() << width << "x" << height << " at " << degrees << " ("
                                          << x << "," << y << ") centred " << centered);
          clearTo(kOpaqueBlack);
          geDrawImageRotated(x, y, image, centered, degrees);
          expectFrame([&](int px, int py) {
            const int rx = px - x + kAt, ry = py - y + kAt;
            const bool inside = rx >= 0 && rx < 480 && ry >= 0 && ry < 272;
            return inside ? reference[ry * 480 + rx] : kOpaqueBlack;
          });
        }
      }
    }
  }
}

// Too large to keep as a sprite of its own, a turn is drawn straight into the frame.
TEST_F(DrawTest, ATurnLargerThanTheScreenCoversWhatItReaches) {
  Image* image = load(pictureOf(1200, 1200, [](int, int) -> uint32_t { return 0xffffffff; }));
  clearTo(kOpaqueBlack);
  geDrawImageRotated(240, 136, image, 1, 30.0f);
  expectFrame([](int, int) { return 0xffffffffu; });
  // Centred just past the right edge, its left corner reaches 0.5 * 1200 * sqrt(2) back in.
  clearTo(kOpaqueBlack);
  geDrawImageRotated(1300, 136, image, 1, 45.0f);
  EXPECT_EQ(pixel(479, 136), 0xffffffffu);
  EXPECT_EQ(pixel(300, 136), kOpaqueBlack);
}

TEST_F(DrawTest, RotationsAnywhereAtAnyAngleStayInsideTheFrame) {
  Image* image = load(pictureOf(130, 40, [](int, int) -> uint32_t { return 0xffffffff; }));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    int x, y;
    float degrees;
  };
  const Case cases[] = {
      {INT_MAX, INT_MAX, 12.5f}, {INT_MIN, INT_MIN, 12.5f}, {INT_MAX, 100, 0.0f},
      {INT_MIN, 100, 90.0f},     {-64, -19, 33.0f},         {544, 291, -33.0f},
      {240, 136, nan},           {240, 136, inf},           {240, 136, -inf},
      {240, 136, 1e30f},         {240, 136, -1e-30f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " at " << c.degrees);
    clearTo(kOpaqueBlack);
    geDrawImageRotated(c.x, c.y, image, 1, c.degrees);
    geDrawImageRotated(c.x, c.y, image, 0, c.degrees);
  }
  clearTo(kOpaqueBlack);
  geDrawImageRotated(INT_MAX, INT_MIN, image, 1, 45.0f);
  expectFrame([](int, int) { return kOpaqueBlack; });
}

TEST_F(DrawTest, SwapPresentsTheFrameAndKeepsItWhileTheNextIsDrawn) {
  clearTo(0xff0000ff);
  geSwapBuffers();
  ASSERT_NE(runtime.presentedFrom, nullptr);
  EXPECT_EQ(runtime.presented[0], 0xffff0000u);
  const uint32_t* shown = runtime.presentedFrom;
  // Drawing goes on over a copy of the frame just shown, in the other buffer.
  EXPECT_EQ(pixel(0, 0), 0xffff0000u);
  geFillRectScreen(0, 0, 480, 272, 0xffff0000);
  EXPECT_EQ(shown[0], 0xffff0000u);
  EXPECT_EQ(pixel(0, 0), 0xff0000ffu);
  geSwapBuffers();
  EXPECT_NE(runtime.presentedFrom, shown);
  EXPECT_EQ(runtime.presented[0], 0xff0000ffu);
}

// The copy of the shown frame is put off until a draw needs it; whatever comes first after a swap,
// the next frame shown is the last one with that draw on top.
TEST_F(DrawTest, EveryFirstDrawAfterASwapLandsOnTheFrameJustShown) {
  Image* square = load(pictureOf(4, 4, [](int, int) -> uint32_t { return 0xff00ff00; }));
  Image* screen = load(pictureOf(480, 272, [](int, int) -> uint32_t { return 0xff0000ff; }));
  struct Case {
    const char* what;
    std::function<void()> draw;
    uint32_t atOrigin;  // premultiplied 0xAARRGGBB at (0, 0) once drawn
    uint32_t atFarCorner;
  };
  constexpr uint32_t kRed = 0xffff0000, kGreen = 0xff00ff00, kBlue = 0xff0000ff;
  const Case cases[] = {
      {"nothing", [] {}, kRed, kRed},
      {"a fill", [] { geFillRectScreen(10, 10, 4, 4, 0xff00ff00); }, kRed, kRed},
      {"a blit", [&] { geBlitImage(10, 10, square, 0, 0, 4, 4, 0); }, kRed, kRed},
      {"a turn", [&] { geDrawImageRotated(12, 12, square, 1, 30.0f); }, kRed, kRed},
      {"the whole screen", [&] { geDrawImage(0, 0, screen); }, kBlue, kBlue},
      {"the whole screen, then a fill",
       [&] {
         geDrawImage(0, 0, screen);
         geFillRectScreen(0, 0, 1, 1, 0xff00ff00);
       },
       kGreen, kBlue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clearTo(0xff0000ff);
    geSwapBuffers();
    c.draw();
    geSwapBuffers();
    EXPECT_EQ(runtime.presented[0], c.atOrigin);
    EXPECT_EQ(runtime.presented[479 + 271 * 480], c.atFarCorner);
  }
}

}  // namespace
}  // namespace getest
