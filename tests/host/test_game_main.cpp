// The test game as a program of its own, for runs of the real executable.
#include <host.h>

#include "test_entry.h"

int main(int argc, char** argv) {
  return host::run(argc, argv, padPainterEntry);
}
