#pragma once

#include <ctime>

// Seconds since the epoch; with the host's --seed it is that seed instead, so that a game
// seeded from the time plays the same every run.
time_t sceKernelLibcTime(time_t* t);
