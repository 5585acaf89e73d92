// The rotfall executable: the host around the game's entry.
#include <host.h>
#include <rotfall.h>

int main(int argc, char** argv) {
  return host::run(argc, argv, rotfall_main);
}
