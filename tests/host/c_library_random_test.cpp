#include <gtest/gtest.h>

#include <cstdlib>

#include "c_library_random.h"

namespace host {
namespace {

// The desktop's C library is glibc: the browser's stand-in must deal exactly what it deals.
TEST(CLibraryRandom, DealsWhatGlibcDeals) {
  for (unsigned seed : {0u, 1u, 7u, 1765432u, 0x80000000u, 0xffffffffu}) {
    std::srand(seed);
    seedCLibraryRandom(seed);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(nextCLibraryRandom(), std::rand()) << seed << " " << i;
  }
}

}  // namespace
}  // namespace host
