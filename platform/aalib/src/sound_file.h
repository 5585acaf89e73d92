// What the kit knows of a sound file before any device is involved.
#pragma once

#include <cstdint>
#include <optional>

namespace aalib {

enum class SoundKind { None, Mp3, Atrac3, Ogg, Wav };

// Checks that path holds a sound of this kind that its decoder accepts and returns its length in
// microseconds; nullopt for a missing file, another kind, an undecodable file or no sound at all.
std::optional<uint64_t> soundLengthUs(SoundKind kind, const char* path);

}  // namespace aalib
