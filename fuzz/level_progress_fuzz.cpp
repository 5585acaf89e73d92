// The story's progress file, "Niveaux/level.txt", holding anything.
#include "fuzz_support.h"
#include "levels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::InScratchFolder scratch;
  fuzz::writeInput("Niveaux/level.txt", data, size);
  static_cast<void>(readNewLevel());
  return 0;
}
