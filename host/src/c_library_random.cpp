/*
 * Reproduces glibc's rand() with one process-wide state: a 31-word table where each output adds
 * the words at front and rear, three apart, stores the sum at front and returns it without its low
 * bit. Seeding fills the table by the multiplicative chain, then discards 310 outputs.
 */
#include "c_library_random.h"

#include <array>

namespace host {
namespace {

constexpr int kDegree = 31;
constexpr int kSeparation = 3;
constexpr int kDiscarded = 10 * kDegree;  // the first outputs still show the seed

struct State {
  std::array<int32_t, kDegree> table{};
  int front = kSeparation;
  int rear = 0;
};

State& state() {
  static State s = [] {
    State fresh;
    fresh.table[0] = 1;
    return fresh;
  }();
  return s;
}

// 16807 * value modulo 2^31 - 1, by Schrage's method, as glibc fills its table.
int32_t nextSeedWord(int32_t value) {
  const int32_t hi = value / 127773;
  const int32_t lo = value % 127773;
  int32_t word = 16807 * lo - 2836 * hi;
  if (word < 0) word += 2147483647;
  return word;
}

}  // namespace

int nextCLibraryRandom() {
  State& s = state();
  const uint32_t value =
      static_cast<uint32_t>(s.table[s.front]) + static_cast<uint32_t>(s.table[s.rear]);
  s.table[s.front] = static_cast<int32_t>(value);
  s.front = (s.front + 1) % kDegree;
  s.rear = (s.rear + 1) % kDegree;
  return static_cast<int>(value >> 1);
}

void seedCLibraryRandom(unsigned seed) {
  State& s = state();
  // A zero word would make the whole chain zero, since nextSeedWord(0) is 0.
  s.table[0] = static_cast<int32_t>(seed == 0 ? 1 : seed);
  for (int i = 1; i < kDegree; ++i) s.table[i] = nextSeedWord(s.table[i - 1]);
  s.front = kSeparation;
  s.rear = 0;
  for (int i = 0; i < kDiscarded; ++i) nextCLibraryRandom();
}

}  // namespace host
