// Writing rendered sound to the files the game plays: 16-bit PCM WAV and MP3 (libmp3lame).
#pragma once

#include <filesystem>
#include <span>

#include "synth.h"

namespace assetgen::synth {

// A mono 16-bit PCM WAV at kSampleRate; samples are clamped to [-1, 1] and rounded.
void writeWav(const std::filesystem::path& path, std::span<const float> mono);

// A stereo constant-bit-rate MP3 with the LAME tag, which tells decoders the encoder's delay and
// padding so that the decoded sound is exactly the frames given: loops stay gapless.
void writeMp3(const std::filesystem::path& path, const Stereo& audio, int kbps);

}  // namespace assetgen::synth
