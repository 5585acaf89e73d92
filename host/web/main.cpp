// The browser build's program: the page's host around the game's entry.
#include <rotfall.h>

#include "web_host.h"

int main(int argc, char** argv) {
  return host::runWeb(argc, argv, rotfall_main);
}
