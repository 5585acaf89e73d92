// The credits screen, run headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game_support.h"
#include "main.h"

namespace {

using namespace gametest;

constexpr const char* kWhite = "ffffffff";

// Prints a line after the credits return, so the test can read which font size the credits left
// behind.
int creditsEntry(int, char**) {
  geInit();
  IntraFont* font = loadSystemFont();
  jouerCredits(font, geLoadImage("Images/main.png"));
  geIntraFontPrintScreen(0, 0, font, "after", 0xffffffff);
  geSwapBuffers();
  return 0;
}

struct CreditsData {
  TempDataDir dir{testsupport::repoDataDir(), {"Images/main.png"}};
};

// The y of the white "Game By:" print, the credits' first line; at(0) throws if the frame lacks
// it.
int firstLineY(const std::vector<TraceRecord>& frame) {
  return static_cast<int>(printsOf(frame, "Game By:", kWhite).at(0).num("y"));
}

TEST(JouerCredits, CircleHeldAtTheStartShowsOneFrameThenTheFontIsBackAt13) {
  CreditsData data;
  // CIRCLE held from tick 0 ends the credits after their first frame.
  const auto run = runEntry(data.dir, "0 CIRCLE\n", creditsEntry);
  const auto frames = shownFrames(run.trace);
  ASSERT_EQ(frames.size(), 2u);  // the credits' one frame, then the entry's own
  EXPECT_EQ(firstLineY(frames[0]), 275);
  EXPECT_EQ(testsupport::filterOp(frames[0], "blit").at(0).str("image"), "Images/main.png");
  const auto after = printsOf(frames[1], "after", kWhite);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].num("size"), 13);
}

TEST(JouerCredits, TheBlockRisesAPixelAFrameAndRestsWithLine0At35) {
  CreditsData data;
  // Each frame takes two ticks (pad read, vertical blank): CIRCLE at tick 601 ends frame 300.
  // CROSS, held all along, does nothing here.
  const auto run = runEntry(data.dir, "0 CROSS\n601 CIRCLE CROSS\n", creditsEntry);
  auto frames = shownFrames(run.trace);
  frames.pop_back();  // the entry's own frame after the credits
  ASSERT_EQ(frames.size(), 301u);

  // Measured at the hint's size 10, so the hint's bottom-right placement can be checked against
  // its own width and height.
  IntraFont* font = loadSystemFont();
  geIntraFontSize(font, 10);
  const int hintWidth = geFontTextWidth(font, "O: Back");
  const int hintHeight = geFontTextHeight(font, "O: Back");
  geFreeIntraFont(font);

  for (size_t k = 0; k < frames.size(); ++k) {
    const auto& frame = frames[k];
    const int top = std::max(275 - static_cast<int>(k), 35);
    ASSERT_EQ(firstLineY(frame), top) << "frame " << k;
    const auto prints = testsupport::filterOp(frame, "print");
    ASSERT_EQ(prints.size(), 11u);
    for (int line = 0; line < 10; ++line) {
      EXPECT_EQ(prints[line].num("y"), top + 17 * line);
      EXPECT_EQ(prints[line].num("size"), 10);
    }
    EXPECT_EQ(prints[10].str("text"), "O: Back");
    EXPECT_EQ(prints[10].num("x"), 475 - hintWidth);
    EXPECT_EQ(prints[10].num("y"), 267 - hintHeight);
  }
  const auto rest = testsupport::filterOp(frames.back(), "print");
  // At rest the tenth line sits at 35 + 17 x 9 = 188.
  EXPECT_EQ(rest[9].num("y"), 188);
  EXPECT_EQ(rest[2].str("text"), std::string(11, ' '));
}

}  // namespace
