// For the host only: the audio kit's end of run.
#pragma once

// Unloads every channel and closes the sound device, so that the program's exit closes audio
// cleanly and a second run in the same process starts fresh (the next AalibInit opens it again).
void aalibShutdown();

// While the host sleeps (its window lost focus, the clock stands still), every sound on the device
// holds where it is; false lets them go on from there. Without a device it does nothing.
void aalibSleep(bool asleep);
