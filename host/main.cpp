// The rotfall executable: the host around the game's entry.
#include <host.h>
#include <rotfall.h>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
  // The last resort: whatever escaped ends the program with one line, never an abort and a core.
  constexpr int kFailed = 1;
  try {
    return host::run(argc, argv, rotfall_main);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "rotfall: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "rotfall: stopped by an unexpected error\n");
  }
  return kFailed;
}
