// For the host only: the audio kit's end of run.
#pragma once

// Unloads every channel and closes the sound device, so that the program's exit closes audio
// cleanly and a second run in the same process starts fresh (the next AalibInit opens it again).
void aalibShutdown();
