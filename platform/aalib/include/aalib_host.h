// For the host only: the audio kit's end of run.
#pragma once

// Unloads every channel and closes the sound device, so that the program's exit closes audio
// cleanly and a second run in the same process starts fresh (the next AalibInit opens it again).
void aalibShutdown();

// While the host sleeps (its window lost focus, the clock stands still), every sound on the device
// holds where it is; false lets them go on from there. Without a device it does nothing.
void aalibSleep(bool asleep);

// The player's volume in tenths, 0 to 10 each: music is what streams from its file (the MP3
// channels), effects what plays from memory (the WAV channels); master scales both. Kept across
// the device's opening; aalibShutdown brings it back to full.
inline constexpr int kAalibVolumeSteps = 10;
struct AalibVolume {
  int master = kAalibVolumeSteps;
  int music = kAalibVolumeSteps;
  int effects = kAalibVolumeSteps;
  bool operator==(const AalibVolume&) const = default;
};
// Values outside 0 to 10 are brought into it.
void aalibSetVolume(AalibVolume volume);
AalibVolume aalibVolume();
