#include "device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "quiet_alsa.h"

namespace aalib {
namespace {

constexpr int kRate = 44100;
constexpr int kStereo = 2;
// About 23 ms at 44.1 kHz: short enough for a shot to sound with its frame, long enough not to
// starve the device on a busy machine.
constexpr int kBufferFrames = 1024;
constexpr int kForever = -1;
constexpr int kOnce = 0;

// Byte offset of positionUs in the device's format, on a whole sample frame.
uint32_t byteOffset(uint64_t positionUs) {
  int rate = 0;
  Uint16 format = 0;
  int channels = 0;
  if (Mix_QuerySpec(&rate, &format, &channels) == 0) return 0;
  const uint64_t frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * static_cast<uint64_t>(channels);
  const uint64_t frames = positionUs * static_cast<uint64_t>(rate) / 1'000'000;
  return static_cast<uint32_t>(std::min<uint64_t>(frames * frameBytes, UINT32_MAX));
}

Mix_MusicType musicType(SoundKind kind) {
  switch (kind) {
    case SoundKind::Mp3:
      return MUS_MP3;
    case SoundKind::Ogg:
      return MUS_OGG;
    case SoundKind::Wav:
      return MUS_WAV;
    case SoundKind::None:
    case SoundKind::Atrac3:
      return MUS_NONE;
  }
  return MUS_NONE;
}

int mixerLevel(double level) {
  return static_cast<int>(std::lround(std::clamp(level, 0.0, 1.0) * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<Device> Device::open() {
  silenceAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  // Without MP3 or Ogg support those loads fail on their own; WAV still plays.
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  if (Mix_OpenAudio(kRate, MIX_DEFAULT_FORMAT, kStereo, kBufferFrames) != 0) {
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kOutputs);
  return std::make_unique<Device>(Opened{});
}

Device::~Device() {
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Device::pause(bool paused) {
  // The kit never pauses anything else, so resuming everything restores what was sounding.
  if (paused) {
    Mix_Pause(-1);
    Mix_PauseMusic();
  } else {
    Mix_Resume(-1);
    Mix_ResumeMusic();
  }
}

void Device::setVolume(double music, double effects) {
  Mix_VolumeMusic(mixerLevel(music));
  Mix_Volume(-1, mixerLevel(effects));
}

std::unique_ptr<DeviceSound> DeviceSound::load(SoundKind kind, const char* path, bool streamed) {
  auto sound = std::make_unique<DeviceSound>(Loading{});
  if (streamed) {
    // The type is the channel's kind: SDL2_mixer must not guess another decoder from the content.
    SDL_RWops* file = SDL_RWFromFile(path, "rb");
    if (file == nullptr) return nullptr;
    sound->music_.reset(Mix_LoadMUSType_RW(file, musicType(kind), 1));
    if (!sound->music_) return nullptr;
  } else {
    sound->chunk_.reset(Mix_LoadWAV(path));
    if (!sound->chunk_) return nullptr;
  }
  return sound;
}

DeviceSound::~DeviceSound() {
  halt();
}

void DeviceSound::halt() {
  if (output_ >= 0) Mix_HaltChannel(output_);
  output_ = -1;
  if (musicSounding_) Mix_HaltMusic();
  musicSounding_ = false;
}

void DeviceSound::start(int output, uint64_t positionUs, bool loop) {
  halt();
  if (music_) {
    startMusic(positionUs, loop);
  } else {
    startChunk(output, positionUs, loop);
  }
}

void DeviceSound::startMusic(uint64_t positionUs, bool loop) {
  const double seconds = static_cast<double>(positionUs) / 1e6;
  musicSounding_ = Mix_FadeInMusicPos(music_.get(), loop ? kForever : kOnce, 0, seconds) == 0;
}

void DeviceSound::startChunk(int output, uint64_t positionUs, bool loop) {
  Mix_Chunk* chunk = chunkFrom(byteOffset(positionUs), loop);
  if (chunk == nullptr || output < 0) return;
  if (Mix_PlayChannel(output, chunk, loop ? kForever : kOnce) >= 0) output_ = output;
}

Mix_Chunk* DeviceSound::chunkFrom(uint32_t offset, bool loop) {
  Mix_Chunk& whole = *chunk_;
  if (offset >= whole.alen) {
    if (!loop) return nullptr;  // nothing left of this pass
    offset = 0;
  }
  if (offset == 0) return &whole;
  Uint8* begin = whole.abuf;
  Uint8* at = whole.abuf + offset;
  Uint8* end = whole.abuf + whole.alen;
  if (loop) {
    rotated_.assign(at, end);
    rotated_.insert(rotated_.end(), begin, at);
    view_ = Mix_Chunk{0, rotated_.data(), whole.alen, whole.volume};
  } else {
    view_ = Mix_Chunk{0, at, whole.alen - offset, whole.volume};
  }
  return &view_;
}

}  // namespace aalib
