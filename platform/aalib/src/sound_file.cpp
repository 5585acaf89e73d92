#include "sound_file.h"

#include <SDL.h>
#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace aalib {
namespace {

constexpr uint64_t kUsPerSecond = 1'000'000;

std::optional<uint64_t> framesToUs(uint64_t frames, uint64_t rate) {
  // A file without a single sample frame has nothing to play; loading it is a failure.
  if (frames == 0 || rate == 0) return std::nullopt;
  // Rounded up: a sound shorter than a microsecond still lasts one, so a loop always moves on.
  return (frames * kUsPerSecond + rate - 1) / rate;
}

struct WavDeleter {
  void operator()(Uint8* data) const { SDL_FreeWAV(data); }
};

// SDL's own WAV reader, the one SDL2_mixer uses: PCM, float and ADPCM, decoded to PCM. A file cut
// inside its data keeps the whole frames before the cut (SDL's default), so the length is what is
// really there rather than what the header claims.
std::optional<uint64_t> wavLengthUs(const char* path) {
  SDL_AudioSpec spec{};
  Uint8* raw = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(path, &spec, &raw, &bytes)) return std::nullopt;
  std::unique_ptr<Uint8, WavDeleter> data(raw);
  const uint64_t frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
  if (frameBytes == 0) return std::nullopt;
  return framesToUs(bytes / frameBytes, static_cast<uint64_t>(spec.freq));
}

struct Mpg123Deleter {
  void operator()(mpg123_handle* h) const {
    mpg123_close(h);
    mpg123_delete(h);
  }
};

bool isFrameSync(const unsigned char* two) {
  return two[0] == 0xff && (two[1] & 0xe0) == 0xe0;
}

// An MP3 stream starts with a frame, or with an ID3v2 tag and a frame right after it. mpg123
// would otherwise skip junk to find stray "frames" in any file, a WAV say, and the device's
// decoder would then print a line for every bad one while playing it.
bool startsAsMp3(const char* path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"), std::fclose);
  if (!file) return false;
  unsigned char head[10] = {};
  if (std::fread(head, 1, sizeof head, file.get()) != sizeof head) return false;
  if (std::memcmp(head, "ID3", 3) != 0) return isFrameSync(head);
  constexpr int kTagHeader = 10;
  constexpr unsigned char kFooterFlag = 0x10;
  long tagSize = kTagHeader + (head[5] & kFooterFlag ? kTagHeader : 0);
  for (int i = 6; i < 10; ++i) tagSize += static_cast<long>(head[i] & 0x7f) << (7 * (9 - i));
  unsigned char frame[2] = {};
  return std::fseek(file.get(), tagSize, SEEK_SET) == 0 &&
         std::fread(frame, 1, sizeof frame, file.get()) == sizeof frame && isFrameSync(frame);
}

// Scans the frame headers only: the stream is never decoded here. Without resync a stream that
// turns to junk part way fails here rather than on the device.
std::optional<uint64_t> mp3LengthUs(const char* path) {
  if (!startsAsMp3(path)) return std::nullopt;
  int error = MPG123_OK;
  std::unique_ptr<mpg123_handle, Mpg123Deleter> handle(mpg123_new(nullptr, &error));
  if (!handle) return std::nullopt;
  mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_NO_RESYNC, 0.0);
  if (mpg123_open(handle.get(), path) != MPG123_OK) return std::nullopt;
  if (mpg123_scan(handle.get()) != MPG123_OK) return std::nullopt;
  long rate = 0;
  int channels = 0;
  int encoding = 0;
  if (mpg123_getformat(handle.get(), &rate, &channels, &encoding) != MPG123_OK) return std::nullopt;
  const off_t samples = mpg123_length(handle.get());
  if (samples <= 0 || rate <= 0) return std::nullopt;
  return framesToUs(static_cast<uint64_t>(samples), static_cast<uint64_t>(rate));
}

struct VorbisFile {
  OggVorbis_File file{};
  bool open = false;
  ~VorbisFile() {
    if (open) ov_clear(&file);
  }
};

std::optional<uint64_t> oggLengthUs(const char* path) {
  VorbisFile vorbis;
  vorbis.open = ov_fopen(path, &vorbis.file) == 0;
  if (!vorbis.open) return std::nullopt;
  const ogg_int64_t samples = ov_pcm_total(&vorbis.file, -1);
  const vorbis_info* info = ov_info(&vorbis.file, -1);
  if (samples <= 0 || info == nullptr || info->rate <= 0) return std::nullopt;
  return framesToUs(static_cast<uint64_t>(samples), static_cast<uint64_t>(info->rate));
}

}  // namespace

std::optional<uint64_t> soundLengthUs(SoundKind kind, const char* path) {
  switch (kind) {
    case SoundKind::Mp3:
      return mp3LengthUs(path);
    case SoundKind::Ogg:
      return oggLengthUs(path);
    case SoundKind::Wav:
      return wavLengthUs(path);
    case SoundKind::None:
    case SoundKind::Atrac3:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace aalib
