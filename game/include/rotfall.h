// The game's entry, called by the host with the program's arguments.
#pragma once

int rotfall_main(int argc, char* argv[]);
