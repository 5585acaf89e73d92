// The Survival high-score table (its file, sort and name entry) and the score board.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "game_support.h"
#include "scores.h"

namespace {

namespace fs = std::filesystem;
using namespace gametest;
using namespace std::string_literals;

// Score and name as a comparable pair, so whole tables can be checked with one EXPECT_EQ and any
// mismatch is printed entry by entry.
struct Entry {
  int score;
  std::string name;
  bool operator==(const Entry&) const = default;
};

// Copies the first kHighScoreCount entries, reading each name up to its terminator; the table must
// hold at least that many entries.
std::vector<Entry> entriesOf(const ScoreEntry* table) {
  std::vector<Entry> entries;
  for (int k = 0; k < kHighScoreCount; ++k) entries.push_back({table[k].score, table[k].name});
  return entries;
}

// Entries the reader must leave alone are recognisable by this.
constexpr Entry kKept = {-1, "kept"};

// Zeroing each entry first, and copying at most kNameCapacity - 1 characters, leaves every name
// terminated with zeros after it; "kept" fills four bytes and the rest stay zero.
void fill(ScoreEntry* table, const Entry& entry) {
  for (int k = 0; k < kHighScoreCount; ++k) {
    table[k] = {};
    table[k].score = entry.score;
    entry.name.copy(table[k].name, kNameCapacity - 1);
  }
}

// Pads the expected reads with kKept up to the table size: two read entries become those two
// followed by eight kKept.
std::vector<Entry> keptAfter(std::vector<Entry> read) {
  read.resize(kHighScoreCount, kKept);
  return read;
}

// Each test gets a fresh data folder and works inside it, so the relative paths
// "Survival/Scores.txt" and "log.txt" land there; dir is declared first because inside needs its
// path.
class HighScoreFile : public ::testing::Test {
 protected:
  TempDataDir dir;
  WorkingIn inside{dir.path()};
};

TEST_F(HighScoreFile, ReadingFillsWhatTheFileHoldsAndKeepsItAligned) {
  const std::string name18 = "ABCDEFGHIJKLMNOPQR";
  struct Case {
    std::string text;
    std::vector<Entry> read;  // the first entries; the others are kept
  };
  // Expected readings: a score line with no name after it sets only the score ({7, "kept"}); names
  // stop at 18 characters; "1234567890123" keeps its first nine digits; "abc" gives 0 and " 12x"
  // gives 12; unprintable bytes become '?'; a trailing "\r" is dropped.
  const Case cases[] = {
      {"", {}},
      {"5\nAnn\n7\n", {{5, "Ann"}, {7, "kept"}}},
      {"5\r\nAnn\r\n6\r\nBob\r\n", {{5, "Ann"}, {6, "Bob"}}},
      {"1\r\n" + name18 + "\r\n2\r\nB\r\n", {{1, name18}, {2, "B"}}},
      {"1\n" + std::string(30, 'x') + "\n2\nB\n", {{1, std::string(18, 'x')}, {2, "B"}}},
      {"1\n" + name18 + "S\n2\nB\n", {{1, name18}, {2, "B"}}},
      {"1234567890123\nAnn\n2\nB\n", {{123456789, "Ann"}, {2, "B"}}},
      {"abc\nA\n-4\nB\n 12x\nC\n", {{0, "A"}, {-4, "B"}, {12, "C"}}},
      {"3\nA\x01\xff\0B\x7f\n4\nC\n"s, {{3, "A???B?"}, {4, "C"}}},
      {"3\n\n4\nAnn", {{3, ""}, {4, "Ann"}}},
      {"3\nBob\r", {{3, "Bob"}}},
  };
  // Each case rewrites the file and starts from an all-kept table, so any entry the reader did not
  // touch is recognisable.
  for (const auto& c : cases) {
    dir.write("Survival/Scores.txt", c.text);
    ScoreEntry table[kHighScoreCount];
    fill(table, kKept);
    GetHighScore(table);
    EXPECT_EQ(entriesOf(table), keptAfter(c.read)) << testing::PrintToString(c.text);
  }
}

// Whatever the bytes, every name stays printable, terminated and at most 18 characters long.
TEST_F(HighScoreFile, GarbledFilesNeverGiveAnUnprintableOrOverlongName) {
  // A fixed seed keeps the 200 rounds reproducible; about a quarter of the bytes are newlines, so
  // the reader meets many short lines.
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::string text(random() % 400, '\0');
    for (char& c : text) c = random() % 4 == 0 ? '\n' : static_cast<char>(random());
    dir.write("Survival/Scores.txt", text);
    ScoreEntry table[kHighScoreCount];
    fill(table, kKept);
    GetHighScore(table);
    for (const ScoreEntry& entry : table) {
      // The search stops at the end of the array, so a name with no terminator gives kNameCapacity
      // rather than reading past it.
      const size_t length = std::find(entry.name, entry.name + kNameCapacity, '\0') - entry.name;
      ASSERT_LE(length, 18u) << "round " << round;
      ASSERT_TRUE(
          std::all_of(entry.name, entry.name + length, [](char c) { return c >= ' ' && c <= '~'; }))
          << "round " << round;
    }
  }
}

TEST_F(HighScoreFile, ReadingLogsEachScoreLineAsReadAndEachName) {
  dir.write("Survival/Scores.txt", "5\nAnn\n6\r\nBob\r\n");
  ScoreEntry table[kHighScoreCount] = {};
  GetHighScore(table);
  // Each score is logged followed by an empty line and each name on its own line, both without the
  // "\r".
  EXPECT_EQ(dir.read("log.txt"), "5\n\nAnn\n6\n\nBob\n");
}

TEST_F(HighScoreFile, AMissingFileLogsAndLeavesTheTable) {
  ScoreEntry table[kHighScoreCount];
  fill(table, kKept);
  GetHighScore(table);
  // With no file the table stays all kept and only the error line is logged.
  EXPECT_EQ(entriesOf(table), keptAfter({}));
  EXPECT_EQ(dir.read("log.txt"), "Error reading Survival High Scores\n");
}

TEST_F(HighScoreFile, WritingSavesTheWholeTableThatReadsBackTheSame) {
  const std::string name18 = "ABCDEFGHIJKLMNOPQR";
  // Empty names and an 18-character name are included; the aggregate initialiser zeroes every name
  // beyond its text.
  ScoreEntry table[kHighScoreCount] = {{0, ""},  {1, "Ann"}, {2, "B b"}, {3, ""},  {4, "x"},
                                       {5, "y"}, {6, "z"},   {7, "w"},   {8, "v"}, {9, ""}};
  // The copy adds no terminator, but the zeros left by the initialiser end the name.
  name18.copy(table[9].name, name18.size());
  // No "Survival" folder yet: the first save makes it.
  ASSERT_EQ(WriteHighScore(table), 0);
  // One score line then one name line per entry, in table order; an empty name gives an empty
  // line.
  EXPECT_EQ(dir.read("Survival/Scores.txt"),
            "0\n\n1\nAnn\n2\nB b\n3\n\n4\nx\n5\ny\n6\nz\n7\nw\n8\nv\n9\n" + name18 + "\n");
  ScoreEntry back[kHighScoreCount];
  fill(back, kKept);
  GetHighScore(back);
  EXPECT_EQ(entriesOf(back), entriesOf(table));
}

TEST(ListHighScore, SortsAscendingAndEqualScoresKeepTheirOrder) {
  // Repeated scores with names 'a' to 'j' marking their first positions: the three 5s at positions
  // 0, 2 and 7 must come out as a, c, h.
  const int scores[kHighScoreCount] = {5, 3, 5, 1, 3, 9, 0, 5, 2, 3};
  ScoreEntry table[kHighScoreCount];
  std::vector<Entry> expected;
  for (int k = 0; k < kHighScoreCount; ++k) {
    table[k] = {scores[k], {static_cast<char>('a' + k)}};
    expected.push_back({scores[k], table[k].name});
  }
  std::stable_sort(expected.begin(), expected.end(),
                   [](const Entry& a, const Entry& b) { return a.score < b.score; });
  ListHighScore(table);
  EXPECT_EQ(entriesOf(table), expected);
}

// --- The name entry and the board, run headless.

constexpr const char* kWhite = "ffffffff";

// The entry functions have a fixed signature, so their input and output pass through these
// globals; tests set boardTable before runEntry and read enteredEntry after it.
ScoreEntry boardTable[kHighScoreCount];
ScoreEntry enteredEntry;

int boardEntry(int, char**) {
  geInit();
  IntraFont* font = loadSystemFont();
  PrintHighScore(boardTable, font, geLoadImage("Images/main.png"));
  // Printed after the board returns, so a test can see that control came back.
  geIntraFontPrintScreen(0, 0, font, "after", 0xffffffff);
  geSwapBuffers();
  return 0;
}

int nameEntry(int, char**) {
  geInit();
  enteredEntry = newHighScore(42, loadSystemFont(), geLoadImage("Images/main.png"));
  return 0;
}

struct BoardData {
  TempDataDir dir{testsupport::repoDataDir(), {"Images/main.png"}};
};

// A frame of the board's own, not one of the transition's that fade its last one out.
bool isBoard(const std::vector<TraceRecord>& frame) {
  // A board frame is recognised by its last draw being the "O: Back" hint.
  return !frame.empty() && frame.back().op() == "print" && frame.back().str("text") == "O: Back";
}

int boardFrames(const std::vector<TraceRecord>& trace) {
  const auto frames = shownFrames(trace);
  return static_cast<int>(std::count_if(frames.begin(), frames.end(), isBoard));
}

TEST(PrintHighScore, RowsGoBestFirstFromY25To205WithScoresAt20AndNamesAt200) {
  for (int k = 0; k < kHighScoreCount; ++k) {
    // Scores 1, 11, … 91, with row 4 left nameless; the braces zero the name, so the 18-character
    // copy needs no terminator.
    boardTable[k] = {10 * k + 1, {}};
    std::string(k == 4 ? "" : std::string("player ") + std::to_string(k))
        .copy(boardTable[k].name, 18);
  }
  BoardData data;
  const auto run = runEntry(data.dir, "5 CIRCLE\n", boardEntry);
  ASSERT_EQ(run.status, 0);
  const auto frames = shownFrames(run.trace);
  ASSERT_TRUE(isBoard(frames.at(0)));
  const auto& frame = frames[0];
  EXPECT_EQ(testsupport::filterOp(frame, "blit").at(0).str("image"), "Images/main.png");
  for (int row = 0; row < kHighScoreCount; ++row) {
    // The board lists best first: row 0 shows boardTable[9] (91) at y 25 and row 9 shows
    // boardTable[0] (1) at y 205.
    const ScoreEntry& entry = boardTable[9 - row];
    const auto score = printsOf(frame, std::to_string(entry.score), kWhite);
    // An empty name can match several prints, so only the last match is checked.
    const auto name = printsOf(frame, entry.name, kWhite);
    ASSERT_EQ(score.size(), 1u) << row;
    EXPECT_EQ(score[0].num("x"), 20);
    EXPECT_EQ(score[0].num("y"), 25 + 20 * row);
    // Besides the single white print, each score is printed eight more times in this colour.
    EXPECT_EQ(printsOf(frame, std::to_string(entry.score), "c80a0a0a").size(), 8u) << row;
    ASSERT_FALSE(name.empty()) << row;
    EXPECT_EQ(name.back().num("x"), 200);
    EXPECT_EQ(name.back().num("y"), 25 + 20 * row);
  }
  const auto back = printsOf(frame, "O: Back", kWhite);
  EXPECT_EQ(back.at(0).num("x"), 420);
  EXPECT_EQ(back.at(0).num("y"), 257);
  // One frame a tick from tick 1; CIRCLE read at tick 5 leaves before that frame is shown.
  EXPECT_EQ(boardFrames(run.trace), 4);
  EXPECT_EQ(printsOf(frames.back(), "after", kWhite).size(), 1u);
}

TEST(PrintHighScore, OnlyCrossAndCircleLeave) {
  fill(boardTable, {3, "x"});
  struct Case {
    const char* buttons;
    int framesShown;
  };
  // A leaving button pressed at tick 5 gives four board frames (ticks 1 to 4); any other button
  // lets the board run until CIRCLE at tick 20, giving 19 frames.
  const Case cases[] = {{"CROSS", 4},       {"CIRCLE", 4}, {"SQUARE", 19},
                        {"TRIANGLE", 19},   {"START", 19}, {"UP DOWN LEFT RIGHT SELECT", 19},
                        {"CROSS CIRCLE", 4}};
  BoardData data;
  for (const auto& c : cases) {
    const auto run = runEntry(data.dir, pressAt(5, c.buttons) + "20 CIRCLE\n", boardEntry);
    EXPECT_EQ(boardFrames(run.trace), c.framesShown) << c.buttons;
  }
  // Still held from the menu's choice: the board closes before it is shown.
  EXPECT_EQ(boardFrames(runEntry(data.dir, "0 CROSS\n", boardEntry).trace), 0);
}

TEST(NewHighScore, TheTypedNameEntersWithTheScoreAndBothAreLogged) {
  BoardData data;
  // From 'A': RIGHT to 'B', DOWN x3 to 'o', UP to 'b', typing each; then START.
  const std::string script = pressAt(4, "RIGHT") + pressAt(8, "CROSS") + pressAt(12, "DOWN") +
                             pressAt(16, "DOWN") + pressAt(20, "DOWN") + pressAt(24, "CROSS") +
                             pressAt(28, "UP") + pressAt(32, "CROSS") + pressAt(36, "START");
  // Cleared first, so a value left by an earlier run cannot satisfy the checks.
  enteredEntry = {};
  const auto run = runEntry(data.dir, script, nameEntry, 200);
  ASSERT_EQ(run.status, 0);
  // The last trace record falls before the 200-tick limit, so START ended the entry rather than
  // the limit.
  EXPECT_LT(run.trace.back().tick(), 200u);
  EXPECT_EQ(enteredEntry.score, 42);
  EXPECT_STREQ(enteredEntry.name, "Bob");
  // The new score and the typed name are both written to the log.
  EXPECT_EQ(data.dir.read("log.txt"), "42\nBob\n");
  const auto frames = shownFrames(run.trace);
  EXPECT_EQ(printsOf(frames.at(0), "New Highscore! Enter your name:", kWhite).size(), 1u);
}

}  // namespace
