// Level files: the story progress file "Niveaux/level.txt" and each level's "infos.txt".
#pragma once

#include <optional>

// What a level's description file says, one value a line.
struct LevelInfo {
  int layout;     // spawn pattern: 1 straight, 2 rising, 3 mixed
  int kindCount;  // the first kindCount zombie kinds may appear (story only)
  int pivotX;     // the gun pivot, screen pixels
  int pivotY;
};

// The level story mode plays next, brought into 1 to 10 (a line without a number gives 1).
// When the file is missing it appends "Error opening Niveaux/level.txt" to the log and gives 1.
int readNewLevel();

// Saves level as the one story mode plays next; on failure appends "Error writing new level" to
// the log and leaves the file as it was.
void writeLevel(int level);

// Replaces the progress file with level, whole or not at all; false when it could not be
// written. The main menu's "New Story" uses it directly, without a log line.
bool storeLevel(int level);

// Reads "Niveaux/<level>/infos.txt". When it cannot be opened, appends "Error reading level
// informations" to the log and gives nothing.
std::optional<LevelInfo> readLevelInfo(int level);

// The conversion of one line's text: leading blanks, an optional sign and digits; whatever
// follows is ignored and a text without digits gives 0. Values beyond int are clamped.
int convertLine(const char* text);
