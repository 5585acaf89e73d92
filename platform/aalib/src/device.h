// The sound device through SDL2_mixer. The channel table decides what sounds and when; this side
// only makes the device follow it.
#pragma once

#include <SDL_mixer.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "sound_file.h"

namespace aalib {

// At most this many channels sound at once, each on an output of its own.
inline constexpr int kOutputs = 8;

// The open device: SDL's audio subsystem and SDL2_mixer with kOutputs mixing channels.
class Device {
  struct Opened {};  // the key to the constructor: only open() has it

 public:
  // nullptr when playback can't be set up (no audio driver, no device).
  static std::unique_ptr<Device> open();
  explicit Device(Opened) {}
  ~Device();
  // Holds or releases every output and the music stream where they stand.
  void pause(bool paused);
  // Levels from 0 (silent) to 1 (as the file is): the music stream, and every output.
  void setVolume(double music, double effects);
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;
};

// One loaded sound as the device holds it: decoded in memory (a Mix_Chunk played on one of the
// outputs) or streamed from its file (a Mix_Music on SDL2_mixer's single music stream).
// Destroying it silences it first.
class DeviceSound {
  struct Loading {};  // the key to the constructor: only load() has it

 public:
  // nullptr when SDL2_mixer can't load the file.
  static std::unique_ptr<DeviceSound> load(SoundKind kind, const char* path, bool streamed);
  explicit DeviceSound(Loading) {}
  ~DeviceSound();
  DeviceSound(const DeviceSound&) = delete;
  DeviceSound& operator=(const DeviceSound&) = delete;

  // Sounds from positionUs on (output is ignored when streamed), looping when loop is set; what
  // was sounding before stops.
  void start(int output, uint64_t positionUs, bool loop);
  void halt();

 private:
  struct ChunkDeleter {
    void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
  };
  struct MusicDeleter {
    void operator()(Mix_Music* m) const { Mix_FreeMusic(m); }
  };

  void startMusic(uint64_t positionUs, bool loop);
  void startChunk(int output, uint64_t positionUs, bool loop);
  // The chunk to play so that it starts at byte offset: the chunk itself at 0, else a view of its
  // tail, or for a loop a rotated copy whose every pass is the whole sound again.
  Mix_Chunk* chunkFrom(uint32_t offset, bool loop);

  std::unique_ptr<Mix_Chunk, ChunkDeleter> chunk_;
  std::unique_ptr<Mix_Music, MusicDeleter> music_;
  Mix_Chunk view_{};
  std::vector<Uint8> rotated_;
  int output_ = -1;
  bool musicSounding_ = false;
};

}  // namespace aalib
