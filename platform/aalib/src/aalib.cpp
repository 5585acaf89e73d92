// The channel table. Every channel's state runs on the program clock (rt::current().nowUs()): a
// playing channel's position is the time since its current pass began, so it ends, or loops, once
// its sound's length has passed, the same with a device, with --mute and under the virtual clock
// of --headless. The device, when there is one, is only told to follow.
#include "aalib.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "aalib_host.h"
#include "device.h"
#include "fileio.h"
#include "runtime.h"
#include "sound_file.h"

namespace aalib {
namespace {

constexpr int kFirstChannel = 1;
constexpr int kLastChannel = 48;

struct Channel {
  bool loaded = false;
  // On SDL2_mixer's one music stream rather than in memory.
  bool streamed = false;
  uint64_t lengthUs = 0;
  bool autoloop = false;
  bool playing = false;
  // Clock time at which the current pass was at the sound's start.
  uint64_t passStartUs = 0;
  // The output this channel sounds on while playing from memory; -1 otherwise.
  int output = -1;
  // Null without a device.
  std::unique_ptr<DeviceSound> sound;
};

struct Kit {
  // Declared first so that it closes last, after every sound is released.
  std::unique_ptr<Device> device;
  std::array<Channel, kLastChannel> channels;
  AalibVolume volume;
};

Kit& kit() {
  static Kit instance;
  return instance;
}

bool inRange(int channel) {
  return channel >= kFirstChannel && channel <= kLastChannel;
}

Channel& channelAt(int channel) {
  return kit().channels[channel - kFirstChannel];
}

SoundKind kindOf(int channel) {
  if (channel <= 2) return SoundKind::Mp3;
  if (channel <= 4) return SoundKind::None;
  if (channel <= 6) return SoundKind::Atrac3;
  if (channel <= 16) return SoundKind::Ogg;
  return SoundKind::Wav;
}

uint64_t now() {
  return rt::current().nowUs();
}

// Time into the current pass; a clock behind the pass start (a new runtime) counts as its start.
uint64_t elapsedUs(const Channel& c, uint64_t at) {
  return at > c.passStartUs ? at - c.passStartUs : 0;
}

void silence(Channel& c) {
  c.playing = false;
  c.output = -1;
  if (c.sound) c.sound->halt();
}

// Brings a playing channel up to the clock: a finished pass loops or stops at the start.
void settle(Channel& c, uint64_t at) {
  if (!c.playing) return;
  const uint64_t elapsed = elapsedUs(c, at);
  if (elapsed < c.lengthUs) return;
  if (c.autoloop) {
    c.passStartUs += elapsed / c.lengthUs * c.lengthUs;
  } else {
    silence(c);
  }
}

void settleAll(uint64_t at) {
  for (Channel& c : kit().channels) settle(c, at);
}

int soundingCount() {
  int count = 0;
  for (const Channel& c : kit().channels) count += c.playing ? 1 : 0;
  return count;
}

bool streamBusy() {
  for (const Channel& c : kit().channels) {
    if (c.playing && c.streamed) return true;
  }
  return false;
}

int freeOutput() {
  std::array<bool, kOutputs> used{};
  for (const Channel& c : kit().channels) {
    if (c.playing && c.output >= 0) used[c.output] = true;
  }
  for (int i = 0; i < kOutputs; ++i) {
    if (!used[i]) return i;
  }
  return -1;
}

// 0 when channel is in range and holds a sound, else the result that says why not.
int loadedOrWhyNot(int channel) {
  if (!inRange(channel)) return AALIB_BAD_CHANNEL;
  return channelAt(channel).loaded ? AALIB_OK : AALIB_NOT_LOADED;
}

void startFrom(Channel& c, uint64_t passStartUs, uint64_t at) {
  c.passStartUs = passStartUs;
  if (c.sound) c.sound->start(c.output, elapsedUs(c, at), c.autoloop);
}

// Reports the call to the frame trace, when one is kept, and passes its result on.
int traced(const char* call, int channel, int result, const char* path = nullptr) {
  rt::Runtime& runtime = rt::current();
  if (!runtime.tracing()) return result;
  std::string fields = "\"op\":\"audio\",\"call\":\"";
  fields += call;
  fields += "\",\"channel\":" + std::to_string(channel);
  if (path != nullptr) fields += ",\"path\":\"" + rt::jsonEscape(path) + "\"";
  fields += ",\"result\":" + std::to_string(result);
  runtime.trace(fields);
  return result;
}

double share(int tenths) {
  return tenths / static_cast<double>(kAalibVolumeSteps);
}

void applyVolume() {
  const AalibVolume& v = kit().volume;
  if (kit().device)
    kit().device->setVolume(share(v.master) * share(v.music), share(v.master) * share(v.effects));
}

int init() {
  if (!rt::current().soundOutput() || kit().device) return AALIB_OK;
  kit().device = Device::open();
  applyVolume();
  if (kit().device) return AALIB_OK;
  // The game goes on without sound; one line tells the player why it is silent.
  std::fprintf(stderr, "audio: no sound device (%s); playing without sound\n", SDL_GetError());
  return AALIB_INIT_FAILED;
}

// The game's music is 2 MB; a file far past that (a link to a device, a sparse file) is refused
// before any decoder reads it.
constexpr const char* kNotPlayable = "not a sound it can play";
constexpr size_t kMaxSoundBytes = 64 * 1024 * 1024;

// One line naming the file in full, for the player to find it; the game says what it means.
int failedLoad(const char* path, const std::string& why) {
  std::fprintf(stderr, "audio: cannot load \"%s\": %s\n", readPath(path).c_str(), why.c_str());
  return AALIB_LOAD_FAILED;
}

// Why the file at path is no sound file at all, before a decoder sees it; empty when it may be.
std::string whyNoSoundFile(const char* path, std::filesystem::path& file) {
  file = checkedAsset(path, kMaxSoundBytes);
  if (!file.empty()) return {};
  switch (errno) {
    case ENOENT:
      return "no such file";
    case EFBIG:
      return "larger than " + std::to_string(kMaxSoundBytes >> 20) + " MB";
    default:
      return fileError(errno);
  }
}

int load(const char* path, int channel, bool toMemory) {
  if (!inRange(channel)) return AALIB_BAD_CHANNEL;
  const SoundKind kind = kindOf(channel);
  if (path == nullptr || kind == SoundKind::None || kind == SoundKind::Atrac3) {
    return AALIB_LOAD_FAILED;
  }
  std::filesystem::path file;
  if (const std::string why = whyNoSoundFile(path, file); !why.empty())
    return failedLoad(path, why);
  // Measured by its own decoder in every mode, so a bad file fails the same with or without a
  // device, and the length is the same either way.
  const std::optional<uint64_t> lengthUs = soundLengthUs(kind, file.c_str());
  if (!lengthUs) return failedLoad(path, kNotPlayable);
  // SDL2_mixer mixes many sounds only from memory and streams from a file only through its one
  // music stream. So streaming a WAV or an Ogg (toMemory 0) means what it means for MP3: it plays
  // on that stream, read from its file as it goes, and while it sounds no other streamed channel
  // can (-5). toMemory 1 decodes it whole and it mixes with everything else.
  const bool streamed = kind == SoundKind::Mp3 || !toMemory;
  std::unique_ptr<DeviceSound> sound;
  if (kit().device) {
    sound = DeviceSound::load(kind, file.c_str(), streamed);
    if (!sound) return failedLoad(path, kNotPlayable);
  }
  // A failed load above leaves the channel's sound as it was; a good one replaces it, stopped at
  // its start and without autoloop, as a fresh sound.
  Channel& c = channelAt(channel);
  c = Channel{};  // the old sound, if any, falls silent as it is released
  c.loaded = true;
  c.streamed = streamed;
  c.lengthUs = *lengthUs;
  c.sound = std::move(sound);
  return AALIB_OK;
}

int play(int channel) {
  if (const int whyNot = loadedOrWhyNot(channel)) return whyNot;
  Channel& c = channelAt(channel);
  const uint64_t at = now();
  settleAll(at);
  if (c.playing) return AALIB_OK;
  // SDL2_mixer has one music stream: a second streamed channel (the other MP3 channel, say) has
  // no free output while one sounds, like a ninth channel of any kind.
  if (soundingCount() >= kOutputs || (c.streamed && streamBusy())) return AALIB_NO_OUTPUT;
  c.playing = true;
  c.output = c.streamed ? -1 : freeOutput();
  startFrom(c, at, at);
  return AALIB_OK;
}

// The operations below on a channel in range but with nothing loaded do nothing and give
// AALIB_NOT_LOADED, as play does.
int stop(int channel) {
  if (const int whyNot = loadedOrWhyNot(channel)) return whyNot;
  Channel& c = channelAt(channel);
  silence(c);
  return AALIB_OK;
}

int rewind(int channel) {
  if (const int whyNot = loadedOrWhyNot(channel)) return whyNot;
  Channel& c = channelAt(channel);
  const uint64_t at = now();
  settle(c, at);
  // A stopped channel already waits at its start.
  if (c.playing) startFrom(c, at, at);
  return AALIB_OK;
}

int setAutoloop(int channel, bool on) {
  if (const int whyNot = loadedOrWhyNot(channel)) return whyNot;
  Channel& c = channelAt(channel);
  const uint64_t at = now();
  settle(c, at);
  if (c.autoloop == on) return AALIB_OK;
  c.autoloop = on;
  // The device can't change a sounding sound's looping, so it starts again where it stands.
  if (c.playing) startFrom(c, c.passStartUs, at);
  return AALIB_OK;
}

int status(int channel) {
  if (!inRange(channel)) return AALIB_BAD_CHANNEL;
  // An empty channel has nothing sounding: it reports stopped.
  Channel& c = channelAt(channel);
  settle(c, now());
  return c.playing ? AALIB_STATUS_PLAYING : AALIB_STATUS_STOPPED;
}

int unload(int channel) {
  if (const int whyNot = loadedOrWhyNot(channel)) return whyNot;
  Channel& c = channelAt(channel);
  c = Channel{};
  return AALIB_OK;
}

}  // namespace
}  // namespace aalib

int AalibInit() {
  // init concerns no channel; 0 keeps the record's fields the same as every other call's.
  return aalib::traced("init", 0, aalib::init());
}

int AalibLoad(const char* path, int channel, int toMemory) {
  return aalib::traced("load", channel, aalib::load(path, channel, toMemory != 0), path);
}

int AalibPlay(int channel) {
  return aalib::traced("play", channel, aalib::play(channel));
}

int AalibStop(int channel) {
  return aalib::traced("stop", channel, aalib::stop(channel));
}

int AalibRewind(int channel) {
  return aalib::traced("rewind", channel, aalib::rewind(channel));
}

int AalibSetAutoloop(int channel, int on) {
  return aalib::traced("autoloop", channel, aalib::setAutoloop(channel, on != 0));
}

int AalibGetStatus(int channel) {
  return aalib::traced("status", channel, aalib::status(channel));
}

int AalibUnload(int channel) {
  return aalib::traced("unload", channel, aalib::unload(channel));
}

void aalibSleep(bool asleep) {
  if (aalib::kit().device) aalib::kit().device->pause(asleep);
}

void aalibSetVolume(AalibVolume volume) {
  auto level = [](int tenths) { return std::clamp(tenths, 0, kAalibVolumeSteps); };
  aalib::kit().volume = {level(volume.master), level(volume.music), level(volume.effects)};
  aalib::applyVolume();
}

AalibVolume aalibVolume() {
  return aalib::kit().volume;
}

void aalibShutdown() {
  aalib::Kit& kit = aalib::kit();
  for (aalib::Channel& c : kit.channels) c = aalib::Channel{};
  kit.device.reset();
  kit.volume = {};
}
