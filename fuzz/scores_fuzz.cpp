// The Survival high-score table, "Survival/Scores.txt", holding anything: read into a table, sorted
// and written back, as a game over does.
#include <cstring>

#include "fuzz_support.h"
#include "scores.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::InScratchFolder scratch;
  fuzz::writeInput("Survival/Scores.txt", data, size);
  ScoreEntry table[kHighScoreCount];
  std::memset(table, 0, sizeof table);
  GetHighScore(table);
  ListHighScore(table);
  static_cast<void>(WriteHighScore(table));
  return 0;
}
