// The game's entry, called by the host with the program's arguments. Returns -1 when the music
// or the shot sound cannot be loaded; after "Exit Game" the program ends inside it.
#pragma once

int rotfall_main(int argc, char* argv[]);
