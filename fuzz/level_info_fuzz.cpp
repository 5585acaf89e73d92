// A level's description file, "Niveaux/<level>/infos.txt", holding anything.
#include "fuzz_support.h"
#include "levels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::InScratchFolder scratch;
  fuzz::writeInput("Niveaux/1/infos.txt", data, size);
  static_cast<void>(readLevelInfo(1));
  return 0;
}
