// The C library's rand() as glibc makes it (its additive feedback generator), so that a seed
// plays the same game whatever C library the program is built with: the browser build's own
// rand() would deal other levels, zombies and prompts than the desktop's.
#pragma once

#include <cstdint>

namespace host {

// srand(seed) and rand() as glibc defines them: seed 0 counts as 1.
void seedCLibraryRandom(unsigned seed);
int nextCLibraryRandom();

}  // namespace host
