// Threads, exit and the module record.
#pragma once

#include "pspmoduleinfo.h"

// Moves the program clock on by delay microseconds.
int sceKernelDelayThread(unsigned int delay);
// Ends the program cleanly (audio and window closed, exit status 0); never returns.
[[noreturn]] void sceKernelExitGame();
