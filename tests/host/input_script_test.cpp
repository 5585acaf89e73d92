/*
 * Tests reading and writing of input scripts. parseInputScript turns text into pad changes, typed
 * text and HOME pauses, or fills a ScriptError with the failing line and a one-line message. padAt
 * looks up the pad held at a tick. The format functions must write lines that read back as exactly
 * what they were given, so a recording can be replayed.
 */
#include <gtest/gtest.h>

#include <pspctrl.h>

#include "input_script.h"

namespace host {
namespace {

// A script text and the pad changes it must read as; no good case here has a text line.
struct GoodCase {
  const char* text;
  std::vector<PadChange> changes;
};

// Buttons on a line are ORed into one mask; lx and ly are named separately and take leading zeros
// (lx=010 reads as 10); tabs, CRLF and trailing comments are skipped; the largest uint64_t tick is
// still accepted.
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
  // Each case must parse, give exactly its pad changes in order and leave the typed text empty.
  for (const auto& c : cases) {
    ScriptError error;
    const auto script = parseInputScript(c.text, error);
    ASSERT_TRUE(script) << c.text << ": line " << error.line << ": " << error.what;
    EXPECT_EQ(script->pad, c.changes) << c.text;
    EXPECT_TRUE(script->text.empty()) << c.text;
  }
}

// A bad script, the line its error must name, and a part of its message.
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
      {"1 text", 1, "double quotes"},
      {"1 text Bob", 1, "double quotes"},
      {"1 CROSS text \"a\"", 1, "unknown button \"text\""},
      {"x text \"a\"", 1, "tick number"},
      {"1 text \"abc", 1, "closing quote"},
      {"1 text \"a\\tb\"", 1, "escapes"},
      {"1 text \"a\\", 1, "escapes"},
      {"1 text \"\xc3\xa9\"", 1, "printable ASCII"},
      {"1 text \"a\tb\"", 1, "printable ASCII"},
      {"1 text \"a\" CROSS", 1, "nothing may follow"},
      {"1 text # \"a\"", 1, "double quotes"},
      {"5 text \"a\"\n4 text \"b\"", 2, "comes before the text of tick 5"},
      {"1 home START", 1, "not \"START\""},
      {"1 home cross", 1, "not \"cross\""},
      {"home 1", 1, "tick number"},
      {"5 home\n4 home CROSS", 2, "comes before the HOME menu of tick 5"},
  };
  // Every bad case must fail on the expected line, with a message that holds the complaint and
  // fits on one line.
  for (const auto& c : cases) {
    ScriptError error;
    EXPECT_FALSE(parseInputScript(c.text, error)) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_NE(error.what.find(c.complaint), std::string::npos) << c.text << " -> " << error.what;
    EXPECT_EQ(error.what.find('\n'), std::string::npos) << "one line: " << error.what;
  }
}

// With changes at 2 and 5, ticks 0 and 1 get the default pad, 2 to 4 hold CROSS, and 5 onward hold
// the last change for any later tick; an empty list gives the default pad at every tick.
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

// The script a single formatted line reads back as; empty when it can't be read.
InputScript readBack(const std::string& line) {
  ScriptError error;
  const auto back = parseInputScript(line, error);
  // A failed read already fails the test here; the caller still gets an empty script, so its own
  // checks fail as well instead of crashing.
  EXPECT_TRUE(back) << line << ": " << error.what;
  return back.value_or(InputScript{});
}

// Every pad change must survive format then parse. Buttons are written in a fixed order whatever
// their bit order, so CROSS|UP comes out as "12 UP CROSS".
TEST(InputScript, AFormattedLineReadsBackAsTheSameChangeOrText) {
  const PadChange changes[] = {
      {0, {}},
      {12, {PSP_CTRL_CROSS | PSP_CTRL_UP | PSP_CTRL_SELECT, 128, 128}},
      {40, {PSP_CTRL_SQUARE, 0, 255}},
      {41, {0, 128, 127}},
  };
  for (const auto& change : changes) {
    const InputScript back = readBack(formatPadChange(change));
    EXPECT_EQ(back.pad, std::vector{change}) << formatPadChange(change);
    EXPECT_TRUE(back.text.empty());
  }
  EXPECT_EQ(formatPadChange({12, {PSP_CTRL_CROSS | PSP_CTRL_UP, 128, 128}}), "12 UP CROSS");

  // The texts cover quotes and a "#" inside the quotes, backspace, backslash, newline and the
  // empty string; each must come back unchanged and add no pad change.
  const TypedText typed[] = {{0, "Bob"}, {17, "a \"quoted\" # name"}, {18, "\b\b\\\n"}, {19, ""}};
  for (const auto& t : typed) {
    const InputScript back = readBack(formatTypedText(t));
    EXPECT_EQ(back.text, std::vector{t}) << formatTypedText(t);
    EXPECT_TRUE(back.pad.empty());
  }
  // Backspace and newline are written as the escapes \b and \n inside the quotes.
  EXPECT_EQ(formatTypedText({12, "Al\b\n"}), "12 text \"Al\\b\\n\"");
}

// Text lines may share a tick with a pad line or with each other, as at tick 4. A "#" inside the
// quotes is text, while one after the closing quote starts a comment. No space is needed between
// text and its quote.
TEST(InputScript, TextLinesTypeBesideThePadLines) {
  const char* text =
      "3 CROSS\n"
      "3 text \"Bob # 1\"  # a comment after the text\n"
      "\t4  text \"\\b\\\"q\\\\\\n\"\n"
      "4 text \"\"\n"
      "5\n"
      "9 text\"x\"\r\n";
  ScriptError error;
  const auto script = parseInputScript(text, error);
  ASSERT_TRUE(script) << "line " << error.line << ": " << error.what;
  const std::vector<TypedText> typed = {{3, "Bob # 1"}, {4, "\b\"q\\\n"}, {4, ""}, {9, "x"}};
  EXPECT_EQ(script->text, typed);
  const std::vector<PadChange> pad = {{3, {PSP_CTRL_CROSS, 128, 128}}, {5, {}}};
  EXPECT_EQ(script->pad, pad);
}

// DOWN and CROSS read as kDown and kChoose, and HOME as kHome. Two home lines at tick 3 stay two
// pauses, and "9 home" is a pause with no keys. Only the lines "3 CROSS" and "4" are pad changes.
TEST(InputScript, HomeLinesOpenTheMenuBesideThePadLines) {
  using enum MenuKey;
  ScriptError error;
  const auto script =
      parseInputScript("3 CROSS\n3 home  DOWN CROSS # the card\n3 home HOME\n4\n9 home\n", error);
  ASSERT_TRUE(script) << "line " << error.line << ": " << error.what;
  const std::vector<HomePause> pauses = {{3, {kDown, kChoose}}, {3, {kHome}}, {9, {}}};
  EXPECT_EQ(script->pauses, pauses);
  EXPECT_EQ(script->pad.size(), 2u);

  // Many keys go on over lines of the same tick, each well inside the longest line.
  HomePause many{12, std::vector<MenuKey>(250, kRight)};
  many.keys.back() = kBack;
  const auto lines = formatHomePause(many);
  ASSERT_EQ(lines.size(), 3u);
  std::string text;
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), kMaxLineLength);
    text += line + "\n";
  }
  std::vector<MenuKey> keys;
  for (const HomePause& p : readBack(text).pauses) {
    EXPECT_EQ(p.tick, 12u);
    keys.insert(keys.end(), p.keys.begin(), p.keys.end());
  }
  EXPECT_EQ(keys, many.keys);
  // An empty key list still formats as one line.
  EXPECT_EQ(formatHomePause({7, {}}), std::vector<std::string>{"7 home"});
}

}  // namespace
}  // namespace host
