// The defeat screen, run headless: the sliding curtain, its texts, CIRCLE as the only way out and
// the settings it leaves behind.
#include <gtest/gtest.h>

#include <string>

#include "game_support.h"
#include "lost.h"
#include "main.h"

namespace {

using namespace gametest;
using testsupport::filterOp;

int lostEntry(int, char**) {
  geInit();
  geClearColor(0xff000000);
  IntraFont* font = loadSystemFont();
  lostBlood = geLoadImage("Images/death.png");
  Lost(font, geLoadImage("Niveaux/1/Background.jpg"), 42);
  // What the next screen finds: the clear colour and the font size.
  geClearScreen();
  geIntraFontPrintScreen(0, 0, font, "next", 0xffffffff);
  geSwapBuffers();
  return 0;
}

// Frame n (from 0) reads the pad at tick 2n + 1 and waits for the vertical blank before its swap.
std::string circleInFrame(int n) {
  return pressAt(2 * n + 1, "CIRCLE");
}

TraceRecord curtain(const std::vector<TraceRecord>& frame) {
  for (const auto& r : filterOp(frame, "blit")) {
    if (r.str("image") == "Images/death.png") return r;
  }
  ADD_FAILURE() << "no curtain";
  return {};
}

TEST(Lost, TheCurtainSlidesDownARowAFrameThenStandsWithItsTextsOver) {
  StartupData data;
  const auto run = runEntry(data.dir, circleInFrame(380), lostEntry);
  const auto frames = shownFrames(run.trace);
  ASSERT_EQ(frames.size(), 381u);  // 380 frames of the screen and the next screen's

  for (int n : {0, 1, 2, 271, 272, 300, 371, 372, 379}) {
    const auto& frame = frames[size_t(n)];
    ASSERT_EQ(frame.size(), 6u) << n;
    EXPECT_EQ(frame[0].op(), "clear");
    EXPECT_EQ(frame[0].str("color"), "ff0000b7");
    EXPECT_EQ(frame[1].str("image"), "Niveaux/1/Background.jpg");
    const auto blood = curtain(frame);
    const int rows = std::min(n, 372);
    EXPECT_EQ(blood.num("x"), 0);
    EXPECT_EQ(blood.num("y"), 0);
    EXPECT_EQ(blood.num("sy"), 372 - rows) << n;
    EXPECT_EQ(blood.num("w"), 480);
    EXPECT_EQ(blood.num("h"), rows) << n;
  }

  IntraFont* font = loadSystemFont();
  const int lineHeight = geFontTextHeight(font, "O: Back");
  const auto& last = frames[379];
  const auto title = printsOf(last, "You lose!", "ffffffff");
  ASSERT_EQ(title.size(), 1u);
  EXPECT_EQ(title[0].num("size"), 20);
  EXPECT_EQ(title[0].num("y"), 120);
  EXPECT_EQ(title[0].num("x"), 240 - textWidth("You lose!", 20) / 2);
  const auto back = printsOf(last, "O: Back", "ffffffff");
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].num("size"), 13);
  EXPECT_EQ(back[0].num("x"), 475 - textWidth("O: Back", 13));
  EXPECT_EQ(back[0].num("y"), 267 - lineHeight);
  const auto score = printsOf(last, "Your score: 42", "ffffffff");
  ASSERT_EQ(score.size(), 1u);
  EXPECT_EQ(score[0].num("x"), 5);
  EXPECT_EQ(score[0].num("y"), 267 - lineHeight);
  geFreeIntraFont(font);
}

TEST(Lost, OnlyCircleLeavesAndItsFrameIsNeverShown) {
  StartupData data;
  std::string script;
  int frame = 1;
  for (const char* button : {"CROSS", "SQUARE", "TRIANGLE", "START", "SELECT", "UP"}) {
    script += pressAt(2 * frame + 1, button);
    frame += 2;
  }
  script += circleInFrame(20);
  const auto run = runEntry(data.dir, script, lostEntry);
  const auto frames = shownFrames(run.trace);
  ASSERT_EQ(frames.size(), 21u);  // 20 of the screen, then the next screen's
  // The last "frame" holds the leaving frame's background and curtain, drawn before the pad was
  // tested and never shown, then the next screen's clear and print.
  std::vector<std::string> ops;
  for (const auto& r : frames[20]) ops.push_back(r.op());
  EXPECT_EQ(ops, (std::vector<std::string>{"clear", "blit", "blit", "clear", "print"}));
  for (size_t n = 0; n < 20; ++n)
    EXPECT_EQ(printsOf(frames[n], "You lose!", "ffffffff").size(), 1u);
}

TEST(Lost, CircleInTheFirstSampleLeavesAtOnceWithTheGreyClearColourAndSize13) {
  StartupData data;
  const auto run = runEntry(data.dir, "0 CIRCLE\n", lostEntry);
  const auto frames = shownFrames(run.trace);
  ASSERT_EQ(frames.size(), 1u);  // only the next screen's
  std::vector<std::string> ops;
  for (const auto& r : frames[0]) ops.push_back(r.op());
  // The background and the curtain, drawn before the pad was tested, then the next screen.
  EXPECT_EQ(ops, (std::vector<std::string>{"clear", "blit", "blit", "clear", "print"}));
  EXPECT_EQ(frames[0][3].str("color"), "ff282828");
  EXPECT_EQ(frames[0][4].num("size"), 13);
}

}  // namespace
