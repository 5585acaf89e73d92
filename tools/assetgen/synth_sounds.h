// The two sounds of the set, rendered and levelled, ready to be written.
#pragma once

#include <vector>

#include "synth.h"

namespace assetgen::sounds {

// Loudness targets: the music sits well under the shot, so a shot always cuts through it.
inline constexpr double kMusicRmsDb = -18.0;
inline constexpr double kMusicCeilingDb = -4.0;  // MP3 decoding adds a little overshoot
inline constexpr double kShotPeakDb = -1.0;

// The music loop: stereo, a whole number of MP3 frames long, seamless when played end to start.
synth::Stereo renderMusic();
// The gunshot: under 300 ms, and mono: it sits in the middle of the screen's sound, and the
// mixer sends it to both sides.
std::vector<float> renderShot();

}  // namespace assetgen::sounds
