// The vertical menu, run headless: choices, layout and what is shown when.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_support.h"
#include "menu.h"

namespace {

using namespace gametest;

// The colours the trace records for the selected label and for every other one, compared as
// strings by printsOf.
constexpr const char* kRed = "ff0a14ff";
constexpr const char* kGrey = "ff969696";

// Entry functions take only argc and argv, so each test sets labels before runEntry, and
// twoMenusEntry leaves the second menu's result in secondChoice because the run's status carries
// only the first.
std::vector<const char*> labels;
int secondChoice = 0;

int menuEntry(int, char**) {
  geInit();
  return makeMenu(nullptr, loadSystemFont(), labels);
}

int twoMenusEntry(int, char**) {
  geInit();
  IntraFont* font = loadSystemFont();
  const int first = makeMenu(nullptr, font, labels);
  secondChoice = makeMenu(nullptr, font, labels);
  return first;
}

// The opening read comes at tick 1 and the pause ends in tick 12; then frame k reads the pad at
// tick 13 + 2k and waits for the vertical blank before its swap.
std::string inFrame(int k, const std::string& buttons) {
  // The press is scripted one tick before frame k reads the pad at 13 + 2k, so it is already held
  // at that read; for k = 1 it goes in at tick 14 and is read at 15.
  return pressAt(12 + 2 * k, buttons);
}

const std::vector<const char*> kSix = {"Continue Story Mode (lvl3)",
                                       "New Story",
                                       "Play Survival Mode",
                                       "ScoreBoard",
                                       "Credits",
                                       "Exit Game"};
const std::vector<const char*> kThree = {"Trouble", "Hell", "Unbelievable"};

TEST(MakeMenu, ReturnsTheChosenPositionAfterTheMovesBeforeIt) {
  struct Case {
    const char* what;
    std::vector<const char*> labels;
    std::string script;
    int choice;
  };
  // Choices are positions counted from 1, and 0 stands for an empty list; DOWN and CROSS together
  // in frame 2 give 2 because the move is applied before CROSS ends the call.
  const Case cases[] = {
      {"one label: UP and DOWN change nothing",
       {"Only"},
       inFrame(1, "DOWN") + inFrame(3, "UP") + inFrame(5, "CROSS"),
       1},
      {"DOWN stops on the last label", kThree,
       inFrame(1, "DOWN") + inFrame(3, "DOWN") + inFrame(5, "DOWN") + inFrame(7, "CROSS"), 3},
      {"UP stays on the first label", kThree, inFrame(1, "UP") + inFrame(3, "CROSS"), 1},
      {"UP and DOWN together keep the selection", kThree,
       inFrame(1, "DOWN") + inFrame(3, "UP DOWN") + inFrame(5, "CROSS"), 2},
      {"UP and DOWN together on the last label move it up", kThree,
       inFrame(1, "DOWN") + inFrame(3, "DOWN") + inFrame(5, "UP DOWN") + inFrame(7, "CROSS"), 2},
      {"CROSS counts the move of its own frame", kSix, inFrame(2, "DOWN CROSS"), 2},
      {"a held DOWN moves once", kSix, "20 DOWN\n30\n" + inFrame(12, "CROSS"), 2},
      {"six labels reach Exit Game", kSix,
       inFrame(1, "DOWN") + inFrame(3, "DOWN") + inFrame(5, "DOWN") + inFrame(7, "DOWN") +
           inFrame(9, "DOWN") + inFrame(11, "CROSS"),
       6},
      {"no label: nothing to choose, 0 at once", {}, inFrame(1, "CROSS"), 0},
      {"CROSS held through the opening is no choice", kThree,
       "0 CROSS\n16\n" + inFrame(3, "DOWN") + inFrame(5, "CROSS"), 2},
  };
  for (const auto& c : cases) {
    labels = c.labels;
    TempDataDir data;
    // The run's status is makeMenu's return value, so it is compared directly with the expected
    // position.
    EXPECT_EQ(runEntry(data, c.script, menuEntry, 400).status, c.choice) << c.what;
  }
}

TEST(MakeMenu, LabelsAreCentredRowsThirtyApartWithTheSelectedOneMarked) {
  labels = kSix;
  TempDataDir data;
  const auto run = runEntry(data, inFrame(1, "CROSS"), menuEntry);
  ASSERT_EQ(run.status, 1);
  const auto frames = shownFrames(run.trace);
  ASSERT_EQ(frames.size(), 1u);
  const auto& frame = frames[0];
  EXPECT_EQ(frame.front().op(), "clear");

  // Only the selected label, here the first one, is wrapped in arrows and printed red; the others
  // are printed grey.
  const std::string marked = "-> Continue Story Mode (lvl3) <-";
  for (size_t j = 0; j < kSix.size(); ++j) {
    const std::string text = j == 0 ? marked : kSix[j];
    const auto own = printsOf(frame, text, j == 0 ? kRed : kGrey);
    ASSERT_EQ(own.size(), 1u) << text;
    // Rows start at 25 and step by 30, so the third label (j = 2) stands at y = 85.
    EXPECT_EQ(own[0].num("y"), 25 + 30 * static_cast<int>(j)) << text;
    // Centring uses the width at size 13, the size every label is printed at.
    EXPECT_EQ(own[0].num("x"), 240 - textWidth(text, 13) / 2) << text;
    EXPECT_EQ(own[0].num("size"), 13);
    // Besides its own print, each text is printed eight more times in the colour c8ffffff.
    EXPECT_EQ(printsOf(frame, text, "c8ffffff").size(), 8u) << text;
  }
}

TEST(MakeMenu, TheHighlightShowsThePreviousFrameAndTheChoosingFrameIsNeverShown) {
  labels = kThree;
  TempDataDir data;
  const auto run = runEntry(data, inFrame(1, "DOWN") + inFrame(3, "CROSS"), menuEntry);
  ASSERT_EQ(run.status, 2);
  const auto frames = shownFrames(run.trace);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(printsOf(frames[1], "-> Trouble <-", kRed).size(), 1u);
  EXPECT_EQ(printsOf(frames[2], "-> Hell <-", kRed).size(), 1u);
  EXPECT_EQ(frames[2].back().tick(), 17u);  // frame 2 read the pad at tick 17
  // Frame 3 was drawn, then CROSS returned before its swap.
  EXPECT_EQ(printsOf(unshownTail(run.trace), "-> Hell <-", kRed).size(), 1u);
}

TEST(MakeMenu, CrossPressedDuringTheOpeningPauseChoosesBeforeAnyFrameIsShown) {
  labels = kThree;
  TempDataDir data;
  const auto run = runEntry(data, "5 CROSS\n", menuEntry);
  EXPECT_EQ(run.status, 1);
  // CROSS at tick 5 falls inside the opening pause, so the menu returns before its first swap.
  EXPECT_TRUE(testsupport::filterOp(run.trace, "swap").empty());
}

TEST(MakeMenu, EachCallStartsOnTheFirstLabel) {
  labels = kThree;
  TempDataDir data;
  // CROSS comes again, and stays, once the second menu is up.
  const auto run =
      runEntry(data, inFrame(1, "DOWN") + inFrame(3, "CROSS") + "40 CROSS\n", twoMenusEntry);
  // The first menu moved DOWN once and then took CROSS, so it returns 2.
  EXPECT_EQ(run.status, 2);
  // The CROSS at tick 40 is pressed after the second menu is already up, so it chooses without a
  // move and returns 1, the first label.
  EXPECT_EQ(secondChoice, 1);
}

}  // namespace
