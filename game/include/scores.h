// The Survival high scores: ten named entries kept in "Survival/Scores.txt", and the score board.
#pragma once

#include <ge.h>

inline constexpr int kHighScoreCount = 10;
inline constexpr int kNameCapacity = 20;  // a name of at most 18 characters and its terminator

struct ScoreEntry {
  int score;
  char name[kNameCapacity];
};

// Fills table (kHighScoreCount entries) from the file; a missing file logs "Error reading
// Survival High Scores" and leaves table as it was, a short one fills only what it holds.
void GetHighScore(ScoreEntry* table);
// Asks the player's name on the on-screen keyboard over background and returns the new entry.
ScoreEntry newHighScore(int score, IntraFont* font, Image* background);
// Sorts table ascending by score; equal scores keep their order.
void ListHighScore(ScoreEntry* table);
// Saves table whole or not at all: 0 when it reached the disk, -1 otherwise.
int WriteHighScore(ScoreEntry* table);

// The score board: the ten scores best first over background until CROSS or CIRCLE.
void PrintHighScore(ScoreEntry* table, IntraFont* font, Image* background);
