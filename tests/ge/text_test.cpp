// Fonts: loading, metrics, where the ink lands, lines, shadow, and fonts that cannot be had.
#include <climits>
#include <cstdlib>

#include "ge_fixture.h"

namespace getest {
namespace {

// The kit accepts this console-style name as the built-in font, and the last test shows it looks
// the face up through fontconfig.
constexpr const char* kSystemFont = "flash0:/font/ltn8.pgf";
constexpr const char* kMonoFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr uint32_t kBlack = 0xff000000;
constexpr uint32_t kWhite = 0xffffffff;

// The smallest box holding every pixel that is not black.
struct Ink {
  // Start values are chosen so that the first inked pixel sets all four bounds, and a box with no
  // ink reports empty() because left > right.
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  bool empty() const { return left > right; }
};

// The region is half-open, [x0, x1) by [y0, y1), but the box it returns holds inclusive pixel
// coordinates.
Ink inkIn(int x0, int y0, int x1, int y1) {
  Ink ink;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      // Anything other than opaque black counts as ink, so shadow and partly covered pixels widen
      // the box too.
      if (GeTest::pixel(x, y) == kBlack) continue;
      ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x),
             std::max(ink.bottom, y)};
    }
  }
  return ink;
}

Ink ink() {
  return inkIn(0, 0, rt::kScreenWidth, rt::kScreenHeight);
}

class TextTest : public GeTest {
 protected:
  // Every text test starts with the system font at its loaded size over a black frame, and a
  // failed load ends the test before it runs.
  void SetUp() override {
    GeTest::SetUp();
    font = geLoadIntraFont(kSystemFont);
    ASSERT_NE(font, nullptr);
    clearTo(kBlack);
  }
  IntraFont* font = nullptr;
};

TEST_F(TextTest, WidthsAddUpAndMeasureTheWidestLine) {
  const int h = geFontTextWidth(font, "H");
  EXPECT_GT(h, 0);
  EXPECT_EQ(geFontTextWidth(font, ""), 0);
  EXPECT_EQ(geFontTextWidth(font, "HHH"), 3 * h);
  EXPECT_EQ(geFontTextWidth(font, "Hi\nHello\nH"), geFontTextWidth(font, "Hello"));
  const int at13 = geFontTextWidth(font, "Continue Story Mode (lvl1)");
  geIntraFontSize(font, 20);
  // A size of 20 should scale the width by about 20/13, with 8 pixels of slack for rounding each
  // glyph.
  EXPECT_GT(geFontTextWidth(font, "Continue Story Mode (lvl1)"), at13 * 20 / 13 - 8);
  geIntraFontSize(font, 13);
  EXPECT_EQ(geFontTextWidth(font, "Continue Story Mode (lvl1)"), at13);
}

TEST_F(TextTest, HeightIsTheLoadedLineHeightTimesTheLines) {
  // The height stays 13 after resizing because it comes from the font as loaded, not from the
  // current size.
  EXPECT_EQ(geFontTextHeight(font, "O: Back"), 13);
  // Three lines of 13 rows give 39.
  EXPECT_EQ(geFontTextHeight(font, "a\nb\nc"), 39);
  geIntraFontSize(font, 20);
  EXPECT_EQ(geFontTextHeight(font, "O: Back"), 13);
  geIntraFontSize(font, 10);
  EXPECT_EQ(geFontTextHeight(font, "a\nb"), 26);
}

// Capitals stand on the baseline px below y; a capital and a descender together fit in px rows.
TEST_F(TextTest, BaselineLiesSizePixelsBelowTheTop) {
  for (int size : {10, 13, 20, 30}) {
    SCOPED_TRACE(size);
    geIntraFontSize(font, size);
    clearTo(kBlack);
    geIntraFontPrintScreen(40, 30, font, "HE", kWhite);
    const Ink capitals = ink();
    // At size 20 drawn from y = 30, the lowest row of the capitals is 49.
    EXPECT_EQ(capitals.bottom, 30 + size - 1);
    EXPECT_GE(capitals.top, 30);
    EXPECT_GE(capitals.left, 40);
    EXPECT_LE(capitals.right, 40 + geFontTextWidth(font, "HE"));
    clearTo(kBlack);
    geIntraFontPrintScreen(40, 30, font, "Hgjpqy", kWhite);
    const Ink line = ink();
    EXPECT_GT(line.bottom, 30 + size - 1);
    // The capital plus the descenders still fit within size rows.
    EXPECT_LE(line.bottom - line.top + 1, size);
  }
}

TEST_F(TextTest, LineBreaksStartALineSizePixelsLowerAtX) {
  geIntraFontSize(font, 20);
  geIntraFontPrintScreen(40, 30, font, "T\nT\nT", kWhite);
  for (int line = 0; line < 3; ++line) {
    SCOPED_TRACE(line);
    // Each line gets its own 20-row band, so the box covers one T only.
    const Ink t = inkIn(0, 30 + 20 * line, 480, 30 + 20 * (line + 1));
    EXPECT_EQ(t.bottom, 30 + 20 * (line + 1) - 1);
    // Every line starts again at the same x as the first.
    EXPECT_EQ(t.left, inkIn(0, 30, 480, 50).left);
  }
}

std::vector<uint32_t> frameCopy() {
  return {geFramePixels(), geFramePixels() + 480 * 272};
}

TEST_F(TextTest, ShadowFallsOnePixelDownRightAndZeroMeansNone) {
  geIntraFontShadowColor(font, 0);
  geIntraFontPrintScreen(40, 30, font, "LT", kWhite);
  const std::vector<uint32_t> plain = frameCopy();
  clearTo(kBlack);
  geIntraFontShadowColor(font, 0xff0000ff);
  geIntraFontPrintScreen(40, 30, font, "LT", kWhite);
  int shadowOnly = 0;
  for (int y = 1; y < rt::kScreenHeight; ++y) {
    for (int x = 1; x < rt::kScreenWidth; ++x) {
      // The shadow is offset one pixel right and one down, so a pixel inked in the plain frame at
      // (x-1, y-1) casts onto (x, y).
      const uint32_t above = plain[(y - 1) * 480 + x - 1], here = plain[y * 480 + x];
      if (here == kWhite) {
        EXPECT_EQ(pixel(x, y), kWhite) << x << "," << y;
      }
      // The shadow is only tested where the glyph itself leaves the pixel black, because the text
      // is drawn over its own shadow.
      if (above == kWhite && here == kBlack) {
        ++shadowOnly;
        // The shadow colour is given in the game's 0xAABBGGRR form, so 0xff0000ff comes out in the
        // frame as opaque red.
        EXPECT_EQ(pixel(x, y), 0xffff0000u) << x << "," << y;
      }
    }
  }
  EXPECT_GT(shadowOnly, 10);
}

TEST_F(TextTest, TextColourAlphaBlends) {
  geIntraFontPrintScreen(40, 30, font, "HHHH", kWhite);
  const std::vector<uint32_t> opaque = frameCopy();
  clearTo(kBlack);
  geIntraFontPrintScreen(40, 30, font, "HHHH", 0x80ffffff);
  for (int i = 0; i < 480 * 272; ++i) {
    // White text on black makes the blue byte equal the coverage. At alpha 0x80 a pixel should
    // land near coverage * 128 / 255, give or take one.
    const uint32_t coverage = opaque[i] & 0xff;
    ASSERT_NEAR(geFramePixels()[i] & 0xff, coverage * 0x80 / 255.0, 1.0) << i;
  }
}

TEST_F(TextTest, PrintsAnywhereStayInsideTheFrame) {
  const std::string longLine(2000, 'W');
  struct Case {
    int x, y;
  };
  // The extreme origins only have to draw without crashing or writing outside the frame, and no
  // pixel is checked for them.
  for (const Case c : {Case{INT_MAX, INT_MAX}, Case{INT_MIN, INT_MIN}, Case{INT_MAX - 5, 10},
                       Case{10, INT_MAX - 5}, Case{-3, -3}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    geIntraFontPrintScreen(c.x, c.y, font, longLine.c_str(), kWhite);
    geIntraFontPrintScreen(c.x, c.y, font, "a\nb\nc\n\n\n\xff\x01", kWhite);
  }
  clearTo(kBlack);
  geIntraFontPrintScreen(INT_MIN, 10, font, longLine.c_str(), kWhite);
  // From INT_MIN the whole line stays off-screen, so nothing may wrap around onto it.
  EXPECT_TRUE(ink().empty());
  geIntraFontPrintScreen(-20000, 10, font, longLine.c_str(), kWhite);
  // From -20000 the same line does reach the screen, so x positions must not be clamped away.
  EXPECT_FALSE(ink().empty());
}

TEST_F(TextTest, FontFilesLoadAndFilesThatAreNoFontGiveNull) {
  IntraFont* mono = geLoadIntraFont(kMonoFontFile);
  ASSERT_NE(mono, nullptr);
  // The monospace file gives equal widths for the narrow and wide letters, while the system face
  // does not.
  EXPECT_EQ(geFontTextWidth(mono, "iiii"), geFontTextWidth(mono, "WWWW"));
  EXPECT_NE(geFontTextWidth(font, "iiii"), geFontTextWidth(font, "WWWW"));
  geFreeIntraFont(mono);

  const std::string notes = writeBytes("notes.ttf", "not a font at all\n");
  const std::string picture =
      writePng("picture.ttf", pictureOf(2, 2, [](int, int) { return 0xffffffffu; }));
  for (const std::string& file : {notes, picture, path("missing.ttf")}) {
    SCOPED_TRACE(file);
    testing::internal::CaptureStderr();
    EXPECT_EQ(geLoadIntraFont(file.c_str()), nullptr);
    // The captured output is thrown away, since only the null result is checked.
    testing::internal::GetCapturedStderr();
  }
  geFreeIntraFont(nullptr);
}

TEST_F(GeTest, MissingSystemFaceGivesAFontThatDrawsNothing) {
  // An empty fontconfig configuration leaves the system face impossible to find.
  const std::string config = writeBytes("fonts.conf", "<?xml version=\"1.0\"?><fontconfig/>\n");
  const char* before = std::getenv("FONTCONFIG_FILE");
  const std::string saved = before ? before : "";
  setenv("FONTCONFIG_FILE", config.c_str(), 1);
  testing::internal::CaptureStderr();
  IntraFont* font = geLoadIntraFont(kSystemFont);
  const std::string err = testing::internal::GetCapturedStderr();
  // The environment is restored before any assertion, so a failing ASSERT cannot leave it changed
  // for later tests.
  before ? setenv("FONTCONFIG_FILE", saved.c_str(), 1) : unsetenv("FONTCONFIG_FILE");

  ASSERT_NE(font, nullptr);
  // A single line of error output, naming the font, is expected.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find(kSystemFont), std::string::npos) << err;
  EXPECT_EQ(geFontTextWidth(font, "Score: 0"), 0);
  clearTo(kBlack);
  geIntraFontSize(font, 20);
  geIntraFontPrintScreen(5, 5, font, "Score: 0", kWhite);
  EXPECT_TRUE(ink().empty());
}

}  // namespace
}  // namespace getest
