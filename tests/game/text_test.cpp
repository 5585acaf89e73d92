// The text, string and log helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game_support.h"
#include "text.h"

namespace {

using namespace gametest;

// What the print entry draws; entries are plain functions, so they take their input from here.
std::vector<std::string> centredTexts;

// Draws each text in centredTexts centred at y 40, then "Edge" bordered at (100, 50), then swaps.
// The tests therefore find the centred prints first in the trace and the bordered ones last.
int printEntry(int, char**) {
  geInit();
  IntraFont* font = loadSystemFont();
  for (const auto& text : centredTexts) {
    geIntraFontPrintScreenCentered(40, font, text.c_str(), 0xff00ff00);
  }
  geIntraFontPrintScreenBordered(100, 50, font, "Edge", 0xffffffff, 0xc80a0a0a);
  geSwapBuffers();
  return 0;
}

// A text of exactly width pixels at size 13, made of narrow and wide letters.
std::string textOfWidth(int width) {
  // Tries 0 to 11 wide letters, each with 0 to 39 narrow ones, and returns the first mix that
  // measures exactly width. It returns empty when none does, which the caller asserts against.
  for (int wide = 0; wide < 12; ++wide) {
    for (int narrow = 0; narrow < 40; ++narrow) {
      const std::string text = std::string(narrow, 'i') + std::string(wide, 'm');
      if (textWidth(text, 13) == width) return text;
    }
  }
  return {};
}

TEST(TextHelpers, CentredTextStandsAt240MinusHalfItsWidthRoundedDown) {
  const std::string even = textOfWidth(100);
  const std::string odd = textOfWidth(101);
  ASSERT_FALSE(even.empty());
  ASSERT_FALSE(odd.empty());
  centredTexts = {even, odd, ""};
  TempDataDir data;
  const auto run = runEntry(data, "", printEntry);

  const auto prints = testsupport::filterOp(run.trace, "print");
  ASSERT_GE(prints.size(), 3u);
  // Width 100: 240 - 50 = 190. Width 101: half is 50.5, rounded down to 50, so it is also 190. The
  // empty text has width 0 and stands at 240.
  EXPECT_EQ(prints[0].num("x"), 190);
  EXPECT_EQ(prints[1].num("x"), 190);
  EXPECT_EQ(prints[2].num("x"), 240);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(prints[i].num("y"), 40);
}

TEST(TextHelpers, BorderedTextIsEightBorderCopiesThenTheTextOnTop) {
  centredTexts = {};
  TempDataDir data;
  const auto prints = testsupport::filterOp(runEntry(data, "", printEntry).trace, "print");
  ASSERT_EQ(prints.size(), 9u);
  // The order the eight border copies are expected in, as (dx, dy) from the text's own position.
  const int offsets[8][2] = {{-1, 0}, {1, 0}, {-1, -1}, {-1, 1}, {0, 1}, {0, -1}, {1, 1}, {1, -1}};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(prints[i].num("x"), 100 + offsets[i][0]) << i;
    EXPECT_EQ(prints[i].num("y"), 50 + offsets[i][1]) << i;
    EXPECT_EQ(prints[i].str("color"), "c80a0a0a") << i;
  }
  EXPECT_EQ(prints[8].num("x"), 100);
  EXPECT_EQ(prints[8].num("y"), 50);
  EXPECT_EQ(prints[8].str("color"), "ffffffff");
}

TEST(DoLog, CreatesTheFileThenAppendsOneLineAMessage) {
  TempDataDir dir;
  const std::string log = (dir / "log.txt").string();
  // The first call creates the file and the second appends to it, each message followed by a
  // newline.
  DoLog("x", log.c_str());
  DoLog("y", log.c_str());
  EXPECT_EQ(dir.read("log.txt"), "x\ny\n");
}

TEST(DoLog, APathInAMissingFolderChangesNothing) {
  TempDataDir dir;
  // No folder is created for the path, so the directory stays empty.
  DoLog("lost", (dir / "missing" / "log.txt").string().c_str());
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(StrPrint, FormatsIntoOneReusedStore) {
  const char* first = strPrint("Continue Story Mode (lvl%i)", 10);
  EXPECT_STREQ(first, "Continue Story Mode (lvl10)");
  // INT_MIN is written as -2147483647 - 1 because the literal 2147483648 does not fit in an int.
  const char* second = strPrint("Score: %i / %d", -2147483647 - 1, 2147483647);
  // Both calls return the same pointer, so the second call has overwritten the first call's text.
  EXPECT_EQ(first, second);
  EXPECT_STREQ(second, "Score: -2147483648 / 2147483647");
}

TEST(StrPrint, CutsALongerTextToItsCapacity) {
  const std::string longText(1000, 'z');
  const char* text = strPrint("%s!", longText.c_str());
  // The 1001-character result is cut to the capacity less one, which leaves room for the
  // terminator.
  EXPECT_EQ(std::strlen(text), static_cast<size_t>(kStrPrintCapacity - 1));
  EXPECT_EQ(text[0], 'z');
}

}  // namespace
