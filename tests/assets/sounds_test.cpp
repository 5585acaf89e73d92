// The music and the shot: loaded through the audio kit as the game loads them and played on the
// program clock, then decoded to check their form, their length, their levels against each
// other and the music's loop point.
#include <SDL.h>
#include <aalib.h>
#include <aalib_host.h>
#include <gtest/gtest.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "asset_support.h"
#include "runtime.h"

namespace {

constexpr uint64_t kSecondUs = 1'000'000;
constexpr int kRate = 44100;

double toDb(double gain) {
  return 20.0 * std::log10(std::max(gain, 1e-12));
}

// Interleaved samples in [-1, 1].
struct Sound {
  int rate = 0;
  int channels = 0;
  std::vector<float> samples;
  bool constantBitRate = false;
  int kbps = 0;

  size_t frames() const { return samples.size() / static_cast<size_t>(channels); }
  double seconds() const { return static_cast<double>(frames()) / rate; }
  float at(size_t frame, int channel) const {
    return samples[frame * static_cast<size_t>(channels) + static_cast<size_t>(channel)];
  }
  double peakDb(size_t from, size_t to) const {
    float peak = 0.0f;
    for (size_t i = from * channels; i < to * channels; ++i)
      peak = std::max(peak, std::fabs(samples[i]));
    return toDb(peak);
  }
  double rmsDb(size_t from, size_t to) const {
    double sum = 0.0;
    for (size_t i = from * channels; i < to * channels; ++i) sum += double{samples[i]} * samples[i];
    return toDb(std::sqrt(sum / static_cast<double>((to - from) * channels)));
  }
  // The loudest stretch of the given length, by its RMS.
  double loudestDb(size_t window) const {
    double best = -240.0;
    for (size_t at = 0; at + window <= frames(); at += window / 4)
      best = std::max(best, rmsDb(at, at + window));
    return best;
  }
};

// Decodes as the kit's decoder does, with gapless playback on: the encoder's delay and padding
// are cut, so the samples are the loop as it repeats.
Sound decodeMp3(const std::string& path) {
  std::unique_ptr<mpg123_handle, decltype(&mpg123_delete)> handle(mpg123_new(nullptr, nullptr),
                                                                  &mpg123_delete);
  mpg123_handle* h = handle.get();
  if (!h) throw std::runtime_error("mpg123_new failed");
  mpg123_param(h, MPG123_FLAGS, MPG123_GAPLESS, 0);
  const long* rates = nullptr;
  size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  mpg123_format_none(h);
  for (size_t i = 0; i < rateCount; ++i) {
    mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
  }
  if (mpg123_open(h, path.c_str()) != MPG123_OK) throw std::runtime_error("cannot open " + path);
  Sound sound;
  long rate = 0;
  int encoding = 0;
  if (mpg123_getformat(h, &rate, &sound.channels, &encoding) != MPG123_OK) {
    throw std::runtime_error("no MP3 stream in " + path);
  }
  sound.rate = static_cast<int>(rate);
  mpg123_frameinfo2 info{};
  mpg123_info2(h, &info);
  sound.constantBitRate = info.vbr == MPG123_CBR;
  sound.kbps = info.bitrate;
  std::vector<unsigned char> buffer(1 << 16);
  for (;;) {
    size_t done = 0;
    const int result = mpg123_read(h, buffer.data(), buffer.size(), &done);
    const auto* floats = reinterpret_cast<const float*>(buffer.data());
    sound.samples.insert(sound.samples.end(), floats, floats + done / sizeof(float));
    if (result == MPG123_DONE) break;
    if (result != MPG123_OK) throw std::runtime_error("decoding failed in " + path);
  }
  return sound;
}

Sound readWav(const std::string& path, SDL_AudioSpec& spec) {
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &data, &bytes)) throw std::runtime_error(SDL_GetError());
  Sound sound{spec.freq, spec.channels, {}};
  if (spec.format == AUDIO_S16LSB) {
    const auto* pcm = reinterpret_cast<const int16_t*>(data);
    for (Uint32 i = 0; i < bytes / 2; ++i) sound.samples.push_back(pcm[i] / 32768.0f);
  }
  SDL_FreeWAV(data);
  return sound;
}

const Sound& music() {
  static const Sound decoded = decodeMp3(assettest::dataFile("Sounds/music.mp3").string());
  return decoded;
}

struct Shot {
  SDL_AudioSpec spec{};
  Sound sound;
};
const Shot& shot() {
  static const Shot loaded = [] {
    Shot s;
    s.sound = readWav(assettest::dataFile("Sounds/tir.wav").string(), s.spec);
    return s;
  }();
  return loaded;
}

// ---------------------------------------------------------------------------------------------

// The entry's own calls; each sound then plays on the program clock for as long as it lasts.
TEST(SoundAssets, KitLoadsBothAndPlaysThemForTheirLength) {
  const std::string musicPath = assettest::dataFile("Sounds/music.mp3").string();
  const std::string shotPath = assettest::dataFile("Sounds/tir.wav").string();
  auto advance = [](uint64_t us) { rt::current().delayUs(us); };
  ASSERT_EQ(AalibInit(), 0);
  ASSERT_EQ(AalibLoad(musicPath.c_str(), 1, 0), 0);
  ASSERT_EQ(AalibLoad(shotPath.c_str(), 17, 1), 0);

  EXPECT_EQ(AalibPlay(17), 0);
  EXPECT_EQ(AalibGetStatus(17), AALIB_STATUS_PLAYING);
  advance(300'000);
  EXPECT_EQ(AalibGetStatus(17), AALIB_STATUS_STOPPED) << "the shot lasts 300 ms or more";

  EXPECT_EQ(AalibPlay(1), 0);
  advance(60 * kSecondUs);
  EXPECT_EQ(AalibGetStatus(1), AALIB_STATUS_PLAYING) << "the music is shorter than 60 s";
  advance(60 * kSecondUs);
  EXPECT_EQ(AalibGetStatus(1), AALIB_STATUS_STOPPED) << "the music is longer than 120 s";
  aalibShutdown();
}

TEST(SoundAssets, MusicIsAStereoConstantRateMp3OfOneToTwoMinutes) {
  const Sound& m = music();
  EXPECT_EQ(m.rate, kRate);
  EXPECT_EQ(m.channels, 2);
  EXPECT_TRUE(m.constantBitRate);
  EXPECT_GE(m.kbps, 128);
  EXPECT_LE(m.kbps, 192);
  EXPECT_GE(m.seconds(), 60.0);
  EXPECT_LE(m.seconds(), 120.0);
}

// Left-in encoder delay or padding is a stretch of silence at every turn of the loop, and a loop
// cut without its tails steps at the join: a click. The jump at the join, by its second
// difference, must be no sharper than the music around it.
TEST(SoundAssets, MusicLoopsWithoutAGapOrAClick) {
  constexpr double kSilenceDb = -50.0;
  constexpr size_t kEdge = 256;  // frames: shorter than any encoder's delay
  constexpr size_t kAround = kRate / 4;
  constexpr double kQuantile = 0.99;
  const Sound& m = music();
  const size_t n = m.frames();
  ASSERT_GT(n, 2 * kAround);
  EXPECT_GT(m.rmsDb(0, kEdge), kSilenceDb) << "silence at the start of the loop";
  EXPECT_GT(m.rmsDb(n - kEdge, n), kSilenceDb) << "silence at the end of the loop";
  auto bend = [&](size_t i, int c) {  // second difference at frame i of the looped sound
    return std::fabs(m.at((i + 1) % n, c) - 2.0f * m.at(i % n, c) + m.at((i + n - 1) % n, c));
  };
  for (int c = 0; c < m.channels; ++c) {
    std::vector<float> around;
    for (size_t i = n - kAround; i < n + kAround; ++i) {
      if (i != n - 1 && i != n) around.push_back(bend(i, c));
    }
    std::sort(around.begin(), around.end());
    const float usual = around[static_cast<size_t>(kQuantile * static_cast<double>(around.size()))];
    EXPECT_LE(std::max(bend(n - 1, c), bend(n, c)), usual)
        << "click at the loop point, channel " << c;
  }
}

// A player starts the loop from silence, and one that restarts the stream at each turn rather
// than joining it starts from silence every time: the loop must open, and close, with small steps.
// Its opening hit once stepped from silence to a tenth of full scale in one sample.
TEST(SoundAssets, MusicOpensAndClosesWithoutAStep) {
  constexpr float kMaxStep = 0.02f;  // -34 dBFS
  const Sound& m = music();
  const size_t n = m.frames();
  for (int c = 0; c < m.channels; ++c) {
    EXPECT_LE(std::fabs(m.at(0, c)), kMaxStep) << "from silence into the loop, channel " << c;
    EXPECT_LE(std::fabs(m.at(n - 1, c)), kMaxStep) << "from the loop into silence, channel " << c;
    EXPECT_LE(std::fabs(m.at(0, c) - m.at(n - 1, c)), kMaxStep) << "at the join, channel " << c;
  }
}

TEST(SoundAssets, ShotIsAShortPunchy16BitWav) {
  constexpr double kMaxSeconds = 0.3;
  const Shot& s = shot();
  EXPECT_EQ(s.spec.format, AUDIO_S16LSB);
  EXPECT_EQ(s.spec.freq, kRate);
  ASSERT_FALSE(s.sound.samples.empty());
  EXPECT_LT(s.sound.seconds(), kMaxSeconds);
  // The loudest moment is the transient at the very start, and the tail dies out before the end
  // (a sound cut while still ringing clicks when it stops).
  const size_t first10ms = kRate / 100, last5ms = kRate / 200;
  const size_t n = s.sound.frames();
  EXPECT_DOUBLE_EQ(s.sound.peakDb(0, first10ms), s.sound.peakDb(0, n));
  EXPECT_LT(s.sound.rmsDb(n - last5ms, n), -50.0);
}

// The shot is the loudest thing in the game but never clips; the music leaves room for it.
TEST(SoundAssets, ShotStandsOutOverTheMusicWithoutClipping) {
  const Sound& m = music();
  const Sound& s = shot().sound;
  const double musicPeak = m.peakDb(0, m.frames()), musicRms = m.rmsDb(0, m.frames());
  const double shotPeak = s.peakDb(0, s.frames());
  EXPECT_LE(musicPeak, -3.0);
  EXPECT_GE(musicRms, -21.0);
  EXPECT_LE(musicRms, -15.0);
  EXPECT_LT(shotPeak, toDb(32767.0 / 32768.0)) << "the shot reaches full scale";
  EXPECT_GE(shotPeak, musicPeak + 2.0);
  EXPECT_GE(s.loudestDb(kRate / 20), musicRms + 6.0) << "the shot is lost in the music";
}

}  // namespace
