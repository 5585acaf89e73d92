#include "levels.h"

#include <fileio.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "main.h"
#include "text.h"

namespace {

constexpr const char* kProgressPath = "Niveaux/level.txt";
// The level taken when nothing was saved yet: the start of the story.
constexpr int kFirstLevel = 1;
// Each description line is read into this many bytes: at most 9 characters a read.
constexpr int kLineBufferSize = 10;
constexpr int kProgressLineSize = 32;

// A line missing at the end of a short description reads as 0, like a line without digits.
int readLine(std::FILE* file) {
  char line[kLineBufferSize] = "";
  if (std::fgets(line, sizeof line, file) == nullptr) return 0;
  return convertLine(line);
}

// The reason the last read found a progress file it could not read (a folder, no permission); 0
// when it read one or found none. Such a file holds the player's progress: it is never replaced.
int unreadableProgress = 0;

}  // namespace

int convertLine(const char* text) {
  return static_cast<int>(std::clamp<long>(std::strtol(text, nullptr, 10), INT_MIN, INT_MAX));
}

int readNewLevel() {
  std::FILE* file = openRegularFile(kProgressPath);
  unreadableProgress = file == nullptr && errno != ENOENT ? errno : 0;
  if (file == nullptr) {
    DoLog("Error opening Niveaux/level.txt", kLogPath);
    return kFirstLevel;
  }
  char line[kProgressLineSize] = "";
  if (std::fgets(line, sizeof line, file) == nullptr) line[0] = '\0';
  std::fclose(file);
  // A hand-edited or damaged file must not send story mode past the ten levels' pictures; the
  // file itself is left as it is. A line without a number reads as 0 and so as the first level.
  return std::clamp(convertLine(line), kFirstLevel, kLevelCount);
}

bool storeLevel(int level) {
  if (unreadableProgress != 0) {
    tellSaveProblem("read", readPath(kProgressPath), unreadableProgress,
                    "it is kept, and this level is not saved");
    return false;
  }
  if (replaceFile(kProgressPath, std::to_string(level))) return true;
  tellSaveProblem("save", writePath(kProgressPath), errno, "the saved level stays as it was");
  return false;
}

void writeLevel(int level) {
  if (!storeLevel(level)) DoLog("Error writing new level", kLogPath);
}

std::optional<LevelInfo> readLevelInfo(int level) {
  char folder[32];
  std::snprintf(folder, sizeof folder, "Niveaux/%i", level);
  char path[48];
  std::snprintf(path, sizeof path, "%s/infos.txt", folder);
  std::FILE* file = openRegularFile(path);
  if (file == nullptr) {
    DoLog("Error reading level informations", kLogPath);
    return std::nullopt;
  }
  LevelInfo info{};
  info.layout = readLine(file);
  info.kindCount = readLine(file);
  info.pivotX = readLine(file);
  info.pivotY = readLine(file);
  std::fclose(file);
  return info;
}
