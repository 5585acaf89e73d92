// The page's rand() and srand() are glibc's, as the desktop build's are (c_library_random.h).
#include <cstdlib>

#include "c_library_random.h"

extern "C" {

int rand() {
  return host::nextCLibraryRandom();
}

void srand(unsigned seed) {
  host::seedCLibraryRandom(seed);
}

}  // extern "C"
