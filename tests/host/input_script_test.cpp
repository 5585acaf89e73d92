#include <gtest/gtest.h>

#include <pspctrl.h>

#include "input_script.h"

namespace host {
namespace {

struct GoodCase {
  const char* text;
  std::vector<PadChange> changes;
};

TEST(InputScript, ReadsGoodScripts) {
  const GoodCase cases[] = {
      {"", {}},
      {"# nothing but a comment\n\n   \n", {}},
      {"0", {{0, {}}}},
      {"3 CROSS", {{3, {PSP_CTRL_CROSS, 128, 128}}}},
      {"3 UP DOWN LEFT RIGHT",
       {{3, {PSP_CTRL_UP | PSP_CTRL_DOWN | PSP_CTRL_LEFT | PSP_CTRL_RIGHT, 128, 128}}}},
      {"1 SELECT START LTRIGGER RTRIGGER TRIANGLE CIRCLE CROSS SQUARE",
       {{1,
         {PSP_CTRL_SELECT | PSP_CTRL_START | PSP_CTRL_LTRIGGER | PSP_CTRL_RTRIGGER |
              PSP_CTRL_TRIANGLE | PSP_CTRL_CIRCLE | PSP_CTRL_CROSS | PSP_CTRL_SQUARE,
          128, 128}}}},
      {"7 lx=0 ly=255", {{7, {0, 0, 255}}}},
      {"7 ly=3", {{7, {0, 128, 3}}}},
      {"2 CROSS lx=010 # fire, stick left\n", {{2, {PSP_CTRL_CROSS, 10, 128}}}},
      {"\t5\tSQUARE \r\n", {{5, {PSP_CTRL_SQUARE, 128, 128}}}},
      {"1 CROSS\n4\n9 CIRCLE",
       {{1, {PSP_CTRL_CROSS, 128, 128}}, {4, {}}, {9, {PSP_CTRL_CIRCLE, 128, 128}}}},
      {"18446744073709551615 START", {{18446744073709551615u, {PSP_CTRL_START, 128, 128}}}},
  };
  for (const auto& c : cases) {
    ScriptError error;
    const auto changes = parseInputScript(c.text, error);
    ASSERT_TRUE(changes) << c.text << ": line " << error.line << ": " << error.what;
    EXPECT_EQ(*changes, c.changes) << c.text;
  }
}

struct BadCase {
  const char* text;
  int line;
  const char* complaint;  // a part of the message
};

TEST(InputScript, NamesTheLineAndTheFaultOfBadScripts) {
  const BadCase cases[] = {
      {"CROSS", 1, "tick number"},
      {"-1 CROSS", 1, "tick number"},
      {"+1", 1, "tick number"},
      {"1.5", 1, "tick number"},
      {"99999999999999999999", 1, "tick number"},
      {"1 cross", 1, "unknown button \"cross\""},
      {"1 JUMP", 1, "unknown button \"JUMP\""},
      {"1 CROSS,SQUARE", 1, "unknown button"},
      {"1 lx=256", 1, "lx must be"},
      {"1 ly=-1", 1, "ly must be"},
      {"1 lx=", 1, "lx must be"},
      {"1 lx=12a", 1, "lx must be"},
      {"1 lx = 12", 1, "unknown button \"lx\""},
      {"1 lx=1 lx=2", 1, "lx given twice"},
      {"# start\n5 CROSS\n\n5 SQUARE", 4, "does not come after tick 5"},
      {"5\n3", 2, "does not come after"},
  };
  for (const auto& c : cases) {
    ScriptError error;
    EXPECT_FALSE(parseInputScript(c.text, error)) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_NE(error.what.find(c.complaint), std::string::npos) << c.text << " -> " << error.what;
    EXPECT_EQ(error.what.find('\n'), std::string::npos) << "one line: " << error.what;
  }
}

TEST(InputScript, PadHoldsFromItsTickUntilTheNextChange) {
  const std::vector<PadChange> changes{{2, {PSP_CTRL_CROSS, 128, 128}}, {5, {0, 0, 255}}};
  EXPECT_EQ(padAt(changes, 0), rt::PadState{});
  EXPECT_EQ(padAt(changes, 1), rt::PadState{});
  EXPECT_EQ(padAt(changes, 2).buttons, PSP_CTRL_CROSS);
  EXPECT_EQ(padAt(changes, 4).buttons, PSP_CTRL_CROSS);
  EXPECT_EQ(padAt(changes, 5), (rt::PadState{0, 0, 255}));
  EXPECT_EQ(padAt(changes, 1000), (rt::PadState{0, 0, 255}));
  EXPECT_EQ(padAt({}, 7), rt::PadState{});
}

TEST(InputScript, AFormattedLineReadsBackAsTheSameChange) {
  const PadChange changes[] = {
      {0, {}},
      {12, {PSP_CTRL_CROSS | PSP_CTRL_UP | PSP_CTRL_SELECT, 128, 128}},
      {40, {PSP_CTRL_SQUARE, 0, 255}},
      {41, {0, 128, 127}},
  };
  for (const auto& change : changes) {
    const std::string line = formatPadChange(change);
    ScriptError error;
    const auto back = parseInputScript(line, error);
    ASSERT_TRUE(back) << line << ": " << error.what;
    ASSERT_EQ(back->size(), 1u) << line;
    EXPECT_EQ(back->front(), change) << line;
  }
  EXPECT_EQ(formatPadChange({12, {PSP_CTRL_CROSS | PSP_CTRL_UP, 128, 128}}), "12 UP CROSS");
}

}  // namespace
}  // namespace host
