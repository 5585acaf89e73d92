#include "scores.h"

#include <danzeff.h>
#include <fileio.h>
#include <pspctrl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "levels.h"
#include "pad.h"
#include "presentation.h"
#include "text.h"

namespace {

constexpr const char* kScoresFolder = "Survival";
constexpr const char* kScoresPath = "Survival/Scores.txt";
constexpr const char* kPrompt = "New Highscore! Enter your name:";

// Each read takes at most this many characters, its line feed included: a score printed by "%i"
// and a name of at most 18 characters fill them.
constexpr size_t kScoreReadLimit = 9;
constexpr size_t kNameReadLimit = 19;
constexpr size_t kNameLength = kNameCapacity - 2;

// The score board.
constexpr int kScoreX = 20;
constexpr int kNameX = 200;
constexpr int kFirstRowY = 25;
constexpr int kRowSpacing = 20;
constexpr uint32_t kWhite = 0xffffffff;
constexpr uint32_t kRowBorder = 0xc80a0a0a;
constexpr int kBackHintX = 420;
constexpr int kBackHintY = 257;

void skipRestOfLine(std::FILE* file) {
  int c = 0;
  while ((c = std::getc(file)) != EOF && c != '\n') {
  }
}

// A bounded line read: at most limit characters, stopping after a line feed; nothing at the end
// of the file. A read that stops before its line feed discards the rest of that line, so a long
// line never spills into the next field, and a carriage return before the line feed is dropped.
std::optional<std::string> readField(std::FILE* file, size_t limit) {
  std::string text;
  int c = 0;
  while (text.size() < limit && (c = std::getc(file)) != EOF) {
    text += static_cast<char>(c);
    if (c == '\n') break;
  }
  if (text.empty()) return std::nullopt;
  if (text.back() != '\n' && c != EOF) skipRestOfLine(file);
  // "...\r\n", and a line cut just after its "\r", both lose the carriage return.
  if (text.ends_with("\r\n")) {
    text.erase(text.size() - 2, 1);
  } else if (text.back() == '\r') {
    text.pop_back();
  }
  return text;
}

bool printable(char c) {
  return c >= ' ' && c <= '~';
}

// What a name may hold on screen and in the file: printable ASCII, at most 18 characters, any
// other byte shown as '?'.
std::string cleanName(std::string_view text) {
  std::string name;
  for (char c : text.substr(0, kNameLength)) name += printable(c) ? c : '?';
  return name;
}

// A field's name up to its terminator, however the field was filled.
std::string nameOf(const ScoreEntry& entry) {
  const char* end = std::find(entry.name, entry.name + kNameCapacity, '\0');
  return cleanName(std::string_view(entry.name, static_cast<size_t>(end - entry.name)));
}

void setName(ScoreEntry& entry, std::string_view text) {
  const std::string name = cleanName(text);
  std::memset(entry.name, 0, sizeof entry.name);
  name.copy(entry.name, kNameLength);
}

// The text of a name line: cut at its last line feed.
std::string_view withoutLineFeed(std::string_view line) {
  const size_t feed = line.rfind('\n');
  return feed == std::string_view::npos ? line : line.substr(0, feed);
}

void readEntry(std::FILE* file, ScoreEntry& entry) {
  if (const auto line = readField(file, kScoreReadLimit)) {
    entry.score = convertLine(line->c_str());
    DoLog(line->c_str(), kLogPath);
  }
  if (const auto line = readField(file, kNameReadLimit)) {
    setName(entry, withoutLineFeed(*line));
    DoLog(entry.name, kLogPath);
  }
}

void drawRows(const ScoreEntry* table, IntraFont* font) {
  for (int row = 0; row < kHighScoreCount; ++row) {
    const ScoreEntry& entry = table[kHighScoreCount - 1 - row];
    const int y = kFirstRowY + kRowSpacing * row;
    geIntraFontPrintScreenBordered(kScoreX, y, font, std::to_string(entry.score).c_str(), kWhite,
                                   kRowBorder);
    geIntraFontPrintScreenBordered(kNameX, y, font, nameOf(entry).c_str(), kWhite, kRowBorder);
  }
}

// The reason the last read found a high-score file it could not read (a folder, no permission); 0
// when it read one or found none. Such a file holds the player's table: it is never replaced.
int unreadableScores = 0;

}  // namespace

void GetHighScore(ScoreEntry* table) {
  std::FILE* file = openRegularFile(kScoresPath);
  unreadableScores = file == nullptr && errno != ENOENT ? errno : 0;
  if (file == nullptr) {
    DoLog("Error reading Survival High Scores", kLogPath);
    return;
  }
  for (int k = 0; k < kHighScoreCount; ++k) readEntry(file, table[k]);
  std::fclose(file);
}

ScoreEntry newHighScore(int score, IntraFont* font, Image* background) {
  ScoreEntry entry{};
  setName(entry, startDanzeff(font, "", kPrompt, background));
  entry.score = score;
  DoLog(std::to_string(score).c_str(), kLogPath);
  DoLog(entry.name, kLogPath);
  return entry;
}

void ListHighScore(ScoreEntry* table) {
  for (int n = kHighScoreCount - 1; n >= 1; --n) {
    for (int j = 0; j < n; ++j) {
      if (table[j + 1].score < table[j].score) std::swap(table[j], table[j + 1]);
    }
  }
}

int WriteHighScore(ScoreEntry* table) {
  std::string text;
  for (int k = 0; k < kHighScoreCount; ++k) {
    text += std::to_string(table[k].score) + '\n';
    text += nameOf(table[k]) + '\n';
  }
  // A game folder without the scores folder still keeps its scores.
  makeFolder(kScoresFolder);
  if (unreadableScores != 0) {
    tellSaveProblem("read", readPath(kScoresPath), unreadableScores,
                    "it is kept, and this game's scores are not saved");
  } else if (replaceFile(kScoresPath, text)) {
    return 0;
  } else {
    tellSaveProblem("save", writePath(kScoresPath), errno, "the saved scores stay as they were");
  }
  DoLog("Error writing Suvival High Score", kLogPath);
  return -1;
}

void PrintHighScore(ScoreEntry* table, IntraFont* font, Image* background) {
  for (;;) {
    geClearScreen();
    geDrawImage(0, 0, background);
    SceCtrlData pad{};
    sceCtrlReadBufferPositive(&pad, 1);
    drawRows(table, font);
    geIntraFontPrintScreen(kBackHintX, kBackHintY, font, "O: Back", kWhite);
    if (held(pad, PSP_CTRL_CROSS | PSP_CTRL_CIRCLE)) break;
    geSwapBuffers();
  }
  transition();
}
