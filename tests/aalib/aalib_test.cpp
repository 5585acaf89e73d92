// The audio kit's channel table on tiny sounds, with the program clock moved by hand. Every test
// runs twice: without a device (--mute, --headless) and with SDL's dummy audio driver, which goes
// through SDL2_mixer as a real device would; the channels must behave the same.
#include <SDL.h>
#include <SDL_mixer.h>
#include <aalib.h>
#include <aalib_host.h>
#include <gtest/gtest.h>
#include <runtime.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kPlaying = AALIB_STATUS_PLAYING;
constexpr int kStopped = AALIB_STATUS_STOPPED;
constexpr int kWavRate = 22050;
// The cases in EachChannelTakesItsKindOnly load WAVs on 17 and 48, OGG on 7 and 16, and MP3 on 1
// and 2; 17 is the lowest of the WAV channels.
constexpr int kFirstWav = 17;

// A runtime whose clock stands still until a test moves it through at() or a wait or delay, so
// every end time below is exact rather than racing real time; the pad is always released and the
// seed time always 0.
class ClockRuntime final : public rt::Runtime {
 public:
  uint64_t now = 0;
  bool sound = false;
  bool keepTrace = false;
  std::vector<std::string> lines;

  uint64_t nowUs() override { return now; }
  // Jumps to the start of the tick after the one tickAt gives for now, as a vertical-blank wait
  // would.
  void waitNextTick() override { now = (rt::tickAt(now) + 1) * rt::kTickUs; }
  void delayUs(uint64_t us) override { now += us; }
  rt::PadState pad() override { return {}; }
  void present(const uint32_t*) override {}
  // The test's parameter: false makes the kit run without a device.
  bool soundOutput() override { return sound; }
  int64_t seedTime() override { return 0; }
  bool tracing() override { return keepTrace; }
  // Collects each trace record the kit sends while keepTrace is set, for TraceReportsEveryCall to
  // compare.
  void trace(std::string_view fields) override { lines.emplace_back(fields); }
  [[noreturn]] void exitGame() override { std::abort(); }
};

// Writes the low bytes of value, least significant first, as WAV headers need: 0x1234 over 2 bytes
// gives 0x34 then 0x12.
void putLe(std::ofstream& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A mono 16-bit PCM WAV of frames at rate (2205 frames at kWavRate last exactly 100 ms): silence,
// or a square wave of that amplitude.
void writeWav(const fs::path& path, uint32_t frames, int16_t amplitude = 0,
              uint32_t rate = kWavRate) {
  // Mono 16-bit means two bytes per frame, so 2205 frames make 4410 data bytes.
  const uint32_t dataBytes = frames * 2;
  std::ofstream out(path, std::ios::binary);
  out.write("RIFF", 4);
  // The RIFF size counts what follows its own field: the 44-byte header less these first 8 bytes,
  // plus the data.
  putLe(out, 36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  putLe(out, 16, 4);
  putLe(out, 1, 2);  // PCM
  putLe(out, 1, 2);  // mono
  putLe(out, rate, 4);
  // Byte rate and block align both follow from one 2-byte frame: rate*2 bytes a second, 2 bytes a
  // frame.
  putLe(out, rate * 2, 4);
  putLe(out, 2, 2);
  putLe(out, 16, 2);
  out.write("data", 4);
  putLe(out, dataBytes, 4);
  // 25 frames a half-period make 50 a period, and 22050 / 50 = 441.
  constexpr uint32_t kHalfPeriod = 25;  // 441 Hz
  for (uint32_t i = 0; i < frames; ++i) {
    // Frames 0-24 get -amplitude, 25-49 +amplitude, and so on; the cast keeps the two's-complement
    // bits, and amplitude 0 gives silence.
    putLe(out, static_cast<uint16_t>(i / kHalfPeriod % 2 ? amplitude : -amplitude), 2);
  }
}

// Multiplies before dividing so that short lengths keep their frames: 40 ms gives 22050*40/1000 =
// 882, and 5000 ms gives 110250 with the product still within 32 bits.
constexpr uint32_t framesForMs(uint32_t ms) {
  return kWavRate * ms / 1000;
}

// AALIB_FIXTURES names the folder that holds tone.mp3 and tone.ogg.
fs::path fixture(const char* name) {
  return fs::path(AALIB_FIXTURES) / name;
}

// Parameter true runs every test through SDL's dummy audio driver, false without a device; each
// test gets its own folder and a freshly initialised kit.
class AalibTest : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // A parameterised test's name carries a '/' before its parameter name, which would make a
    // subfolder; replaced, it keeps one folder.
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    // The process id keeps runs of several build folders apart.
    dir_ = fs::path(testing::TempDir()) / ("aalib_" + name + "_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    wav100_ = file("100ms.wav");
    // The silent 100 ms WAV most tests load; its end falls exactly at 100 ms on the program clock.
    writeWav(wav100_, framesForMs(100));
    runtime_.sound = GetParam();
    // Set before AalibInit opens the device, since SDL reads the driver name when its audio
    // starts; the variable stays set for the rest of the process.
    if (GetParam()) setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Installed before AalibInit, because whether init opens a device follows runtime_.sound, as
    // DeviceOpensOnlyWithSoundOutput checks.
    rt::install(&runtime_);
    ASSERT_EQ(AalibInit(), AALIB_OK);
  }
  void TearDown() override {
    // Shutdown comes before the runtime is removed and empties every channel, so no sound or loop
    // carries into the next test.
    aalibShutdown();
    rt::install(nullptr);
    fs::remove_all(dir_);
  }

  std::string file(const char* name) const { return (dir_ / name).string(); }
  // Sets the program clock outright, in microseconds: at(100) makes it 100000; tests also move it
  // back, as at(0) does between cases.
  void at(uint64_t ms) { runtime_.now = ms * 1000; }

  ClockRuntime runtime_;
  fs::path dir_;
  std::string wav100_;
};

// testing::Bool gives false then true, named "none" and "dummy" in the test names.
INSTANTIATE_TEST_SUITE_P(Device, AalibTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "dummy" : "none"; });

TEST_P(AalibTest, DeviceOpensOnlyWithSoundOutput) {
  // With the parameter false the kit must leave SDL's audio alone; when it did open it, shutdown
  // must close it.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO) != 0, GetParam());
  aalibShutdown();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST_P(AalibTest, EachChannelTakesItsKindOnly) {
  const std::string mp3 = fixture("tone.mp3").string();
  const std::string ogg = fixture("tone.ogg").string();
  struct Case {
    int channel;
    // A reference to mp3, ogg or wav100_, which all outlive the array.
    const std::string& path;
    bool loads;
  } cases[] = {
      {1, mp3, true},      {2, mp3, true},      {1, ogg, false},  {2, wav100_, false},
      {3, wav100_, false}, {4, mp3, false},     {5, mp3, false},  {6, wav100_, false},
      {7, ogg, true},      {16, ogg, true},     {7, mp3, false},  {16, wav100_, false},
      {17, wav100_, true}, {48, wav100_, true}, {17, ogg, false}, {48, mp3, false},
  };
  for (const Case& c : cases) {
    // Both toMemory values, since the kind check must not depend on it.
    for (int toMemory : {0, 1}) {
      SCOPED_TRACE(testing::Message()
                   << "channel " << c.channel << " " << c.path << " toMemory " << toMemory);
      const int result = AalibLoad(c.path.c_str(), c.channel, toMemory);
      if (c.loads) {
        EXPECT_EQ(result, AALIB_OK);
        EXPECT_EQ(AalibGetStatus(c.channel), kStopped);
        EXPECT_EQ(AalibUnload(c.channel), AALIB_OK);
      } else {
        EXPECT_NE(result, AALIB_OK);
        // The channel is in range, so the refusal must be some error other than AALIB_BAD_CHANNEL.
        EXPECT_NE(result, AALIB_BAD_CHANNEL);
        // The failed load left nothing to play.
        EXPECT_EQ(AalibPlay(c.channel), AALIB_NOT_LOADED);
      }
    }
  }
}

TEST_P(AalibTest, ChannelOutOfRangeGivesOneEverywhere) {
  // 0 and 49 sit just outside the channels 1 to 48 the other tests use; every call, status
  // included, must report AALIB_BAD_CHANNEL.
  for (int channel : {0, -1, 49, 1000}) {
    SCOPED_TRACE(channel);
    EXPECT_EQ(AalibLoad(wav100_.c_str(), channel, 1), AALIB_BAD_CHANNEL);
    EXPECT_EQ(AalibPlay(channel), AALIB_BAD_CHANNEL);
    EXPECT_EQ(AalibStop(channel), AALIB_BAD_CHANNEL);
    EXPECT_EQ(AalibRewind(channel), AALIB_BAD_CHANNEL);
    EXPECT_EQ(AalibSetAutoloop(channel, 1), AALIB_BAD_CHANNEL);
    EXPECT_EQ(AalibGetStatus(channel), AALIB_BAD_CHANNEL);
    EXPECT_EQ(AalibUnload(channel), AALIB_BAD_CHANNEL);
  }
}

TEST_P(AalibTest, EmptyChannelGivesNotLoaded) {
  // An empty channel reads as stopped, yet every call that needs a sound reports AALIB_NOT_LOADED.
  EXPECT_EQ(AalibGetStatus(kFirstWav), kStopped);
  EXPECT_EQ(AalibPlay(kFirstWav), AALIB_NOT_LOADED);
  EXPECT_EQ(AalibStop(kFirstWav), AALIB_NOT_LOADED);
  EXPECT_EQ(AalibRewind(kFirstWav), AALIB_NOT_LOADED);
  EXPECT_EQ(AalibSetAutoloop(kFirstWav, 1), AALIB_NOT_LOADED);
  EXPECT_EQ(AalibUnload(kFirstWav), AALIB_NOT_LOADED);
}

TEST_P(AalibTest, BadFilesFailToLoadAndKeepTheChannelAsItWas) {
  const std::string text = file("notes.wav");
  std::ofstream(text) << "these are not the sounds you are looking for\n";
  const std::string empty = file("empty.mp3");
  std::ofstream{empty};
  const std::string headerCut = file("header_cut.wav");
  writeWav(headerCut, framesForMs(100));
  // 30 bytes ends inside the 44-byte header.
  fs::resize_file(headerCut, 30);
  const std::string noFrames = file("no_frames.wav");
  // A full header whose data holds no bytes.
  writeWav(noFrames, 0);
  const std::string oggCut = file("cut.ogg");
  fs::copy_file(fixture("tone.ogg"), oggCut);
  // 200 bytes keeps only the start of the OGG stream.
  fs::resize_file(oggCut, 200);
  const std::string missing = file("missing.wav");
  // Samples that, some way in, read as MPEG frames: a noisy WAV, a gunshot say, can hold a run.
  const std::string wavAsMp3 = file("music.mp3");
  {
    // The MP3's bytes become samples 200 bytes into the data, and the .mp3 name makes channel 1
    // try the file as MP3.
    std::ifstream mp3(fixture("tone.mp3"), std::ios::binary);
    const std::string frames{std::istreambuf_iterator<char>(mp3), {}};
    constexpr std::streamoff kLead = 200;
    // Enough frames to hold the lead and the MP3 bytes: for a 1001-byte MP3, (200 + 1001) / 2 =
    // 600 frames, 1200 data bytes.
    writeWav(wavAsMp3, static_cast<uint32_t>((kLead + frames.size()) / 2));
    std::fstream wav(wavAsMp3, std::ios::binary | std::ios::in | std::ios::out);
    // 44 is the header's size, so the write starts 200 bytes into the data.
    wav.seekp(44 + kLead);
    // An even count always fits the data: the 1001-byte case writes 1000 bytes, ending exactly at
    // data byte 1200.
    wav.write(frames.data(), static_cast<std::streamsize>(frames.size() & ~size_t{1}));
  }

  struct Case {
    const char* path;
    int channel;
  } cases[] = {
      {missing.c_str(), 17}, {missing.c_str(), 1},    {missing.c_str(), 7},   {nullptr, 17},
      {text.c_str(), 17},    {text.c_str(), 1},       {text.c_str(), 7},      {empty.c_str(), 1},
      {empty.c_str(), 17},   {headerCut.c_str(), 17}, {noFrames.c_str(), 17}, {oggCut.c_str(), 7},
      {wavAsMp3.c_str(), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.path ? c.path : "null") << " on " << c.channel);
    // The decoders stay quiet: at most the kit's one line naming the file.
    testing::internal::CaptureStderr();
    EXPECT_NE(AalibLoad(c.path, c.channel, 1), AALIB_OK);
    const std::string err = testing::internal::GetCapturedStderr();
    // Silence is accepted too; a message, when there is one, must be a single line.
    if (!err.empty()) {
      EXPECT_TRUE(err.starts_with("audio: cannot load \"")) << err;
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    // After each failure the channel holds nothing.
    EXPECT_EQ(AalibPlay(c.channel), AALIB_NOT_LOADED);
  }

  // A failed load over a loaded channel leaves its sound in place.
  ASSERT_EQ(AalibLoad(wav100_.c_str(), kFirstWav, 1), AALIB_OK);
  ASSERT_EQ(AalibPlay(kFirstWav), AALIB_OK);
  EXPECT_NE(AalibLoad(text.c_str(), kFirstWav, 1), AALIB_OK);
  // The playing sound keeps its timing through the failed load: still playing at 99 ms, ended at
  // 100.
  at(99);
  EXPECT_EQ(AalibGetStatus(kFirstWav), kPlaying);
  at(100);
  EXPECT_EQ(AalibGetStatus(kFirstWav), kStopped);
}

TEST_P(AalibTest, WavCutInsideItsDataPlaysWhatIsThere) {
  const std::string cut = file("cut.wav");
  writeWav(cut, framesForMs(100));
  // Keeps the header, which still says 100 ms, and 882 frames of data: 44 + 1764 bytes, or 40 ms.
  fs::resize_file(cut, 44 + framesForMs(40) * 2);
  ASSERT_EQ(AalibLoad(cut.c_str(), kFirstWav, 1), AALIB_OK);
  ASSERT_EQ(AalibPlay(kFirstWav), AALIB_OK);
  at(39);
  EXPECT_EQ(AalibGetStatus(kFirstWav), kPlaying);
  at(40);
  // The end comes from the data present, not from the length the header gives.
  EXPECT_EQ(AalibGetStatus(kFirstWav), kStopped);
}

// One frame at 4 MHz lasts a quarter of a microsecond; looping it must not divide by a length of 0.
TEST_P(AalibTest, ASoundShorterThanAMicrosecondLoops) {
  const std::string blip = file("blip.wav");
  // One frame at 4 MHz, a quarter of a microsecond.
  writeWav(blip, 1, 0, 4'000'000);
  ASSERT_EQ(AalibLoad(blip.c_str(), kFirstWav, 1), AALIB_OK);
  ASSERT_EQ(AalibSetAutoloop(kFirstWav, 1), AALIB_OK);
  ASSERT_EQ(AalibPlay(kFirstWav), AALIB_OK);
  at(5);
  // With autoloop on, thousands of passes later it still sounds.
  EXPECT_EQ(AalibGetStatus(kFirstWav), kPlaying);
  ASSERT_EQ(AalibSetAutoloop(kFirstWav, 0), AALIB_OK);
  at(6);
  // Switched off, the current pass ends by the next millisecond.
  EXPECT_EQ(AalibGetStatus(kFirstWav), kStopped);
}

TEST_P(AalibTest, EachKindPlaysForItsLengthThenStops) {
  // The encoded fixtures hold half a second; MP3 frames may add a few tens of milliseconds.
  struct Case {
    std::string path;
    int channel;
    int toMemory;
    uint64_t stillPlayingMs;
    uint64_t endedMs;
  } cases[] = {
      {wav100_, 17, 1, 99, 100},
      {wav100_, 48, 0, 99, 100},
      {fixture("tone.mp3").string(), 1, 0, 450, 700},
      {fixture("tone.ogg").string(), 7, 1, 499, 500},
      {fixture("tone.ogg").string(), 16, 0, 499, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.path << " on " << c.channel);
    // Each case starts its own clock at 0, whatever the case before left.
    at(0);
    ASSERT_EQ(AalibLoad(c.path.c_str(), c.channel, c.toMemory), AALIB_OK);
    EXPECT_EQ(AalibGetStatus(c.channel), kStopped);
    EXPECT_EQ(AalibPlay(c.channel), AALIB_OK);
    EXPECT_EQ(AalibGetStatus(c.channel), kPlaying);
    // Checked at the last moment a case must still sound and again at the first it must have
    // ended; the MP3 allows anywhere from 450 to 700 ms.
    at(c.stillPlayingMs);
    EXPECT_EQ(AalibGetStatus(c.channel), kPlaying);
    at(c.endedMs);
    EXPECT_EQ(AalibGetStatus(c.channel), kStopped);
    EXPECT_EQ(AalibUnload(c.channel), AALIB_OK);
  }
}

// The calls a script step can make; Status returns a status, the others a result code.
enum class Op { Play, Stop, Rewind, LoopOn, LoopOff, Status };

struct Step {
  uint64_t ms;
  Op op;
  // 0 for the calls, the result a successful call gives, as TraceReportsEveryCall's records show;
  // kPlaying or kStopped for Status.
  int expected;
};

int apply(Op op, int channel) {
  switch (op) {
    case Op::Play:
      return AalibPlay(channel);
    case Op::Stop:
      return AalibStop(channel);
    case Op::Rewind:
      return AalibRewind(channel);
    case Op::LoopOn:
      return AalibSetAutoloop(channel, 1);
    case Op::LoopOff:
      return AalibSetAutoloop(channel, 0);
    case Op::Status:
      return AalibGetStatus(channel);
  }
  // Reached only for an Op outside its named values.
  return 0;
}

// Each script runs on a fresh load of the 100 ms WAV.
TEST_P(AalibTest, TransitionsFollowTheClock) {
  struct Script {
    const char* name;
    std::vector<Step> steps;
  } scripts[] = {
      {"play on a playing channel goes on unchanged",
       {{0, Op::Play, 0},
        {0, Op::Status, kPlaying},
        {60, Op::Play, 0},
        {99, Op::Status, kPlaying},
        {100, Op::Status, kStopped}}},
      {"an ended sound plays again from its start",
       {{0, Op::Play, 0},
        {150, Op::Status, kStopped},
        {150, Op::Play, 0},
        {249, Op::Status, kPlaying},
        {250, Op::Status, kStopped}}},
      {"the end passes unobserved, play restarts",
       {{0, Op::Play, 0},
        {170, Op::Play, 0},
        {269, Op::Status, kPlaying},
        {270, Op::Status, kStopped}}},
      {"rewind keeps a playing sound playing from its start",
       {{0, Op::Play, 0},
        {60, Op::Rewind, 0},
        {60, Op::Status, kPlaying},
        {159, Op::Status, kPlaying},
        {160, Op::Status, kStopped}}},
      {"rewind leaves a stopped sound stopped",
       {{0, Op::Rewind, 0},
        {0, Op::Status, kStopped},
        {10, Op::Play, 0},
        {109, Op::Status, kPlaying},
        {110, Op::Status, kStopped}}},
      {"stop goes back to the start",
       {{0, Op::Play, 0},
        {40, Op::Stop, 0},
        {40, Op::Status, kStopped},
        {50, Op::Play, 0},
        {149, Op::Status, kPlaying},
        {150, Op::Status, kStopped}}},
      {"autoloop restarts at the end, turned off it ends the current pass",
       {{0, Op::Play, 0},
        {0, Op::LoopOn, 0},
        {250, Op::Status, kPlaying},
        {250, Op::LoopOff, 0},
        {299, Op::Status, kPlaying},
        {300, Op::Status, kStopped}}},
      {"autoloop set before playing",
       {{0, Op::LoopOn, 0},
        {10, Op::Play, 0},
        {1010, Op::Status, kPlaying},
        {1010, Op::Stop, 0},
        {1010, Op::Status, kStopped}}},
      {"autoloop mid-pass keeps the position",
       {{0, Op::Play, 0},
        {50, Op::LoopOn, 0},
        {99, Op::Status, kPlaying},
        {130, Op::LoopOff, 0},
        {199, Op::Status, kPlaying},
        {200, Op::Status, kStopped}}},
      {"autoloop after the end does not revive the sound",
       {{0, Op::Play, 0}, {150, Op::LoopOn, 0}, {150, Op::Status, kStopped}}},
      {"each shot restarts the sound: rewind, then play",
       {{0, Op::Rewind, 0},
        {0, Op::Play, 0},
        {90, Op::Rewind, 0},
        {90, Op::Play, 0},
        {189, Op::Status, kPlaying},
        {190, Op::Status, kStopped}}},
  };
  // In "an ended sound plays again from its start" the first pass ends at 100, and play at 150
  // runs a full 100 ms to 250.
  for (const Script& script : scripts) {
    SCOPED_TRACE(script.name);
    // Each script reloads the channel at 0; a load resets status and autoloop, so no script sees
    // another's state.
    at(0);
    ASSERT_EQ(AalibLoad(wav100_.c_str(), kFirstWav, 1), AALIB_OK);
    // Traced: "autoloop mid-pass keeps the position" plays from 0, loops at 100, and switched off
    // at 130 lets that second pass end at 200.
    for (const Step& step : script.steps) {
      SCOPED_TRACE(testing::Message() << "at " << step.ms << " ms");
      at(step.ms);
      EXPECT_EQ(apply(step.op, kFirstWav), step.expected);
    }
  }
}

// Nine WAV channels, 17 to 25, and the MP3 on 1 compete for the same eight outputs.
TEST_P(AalibTest, AtMostEightChannelsSound) {
  for (int channel = kFirstWav; channel <= kFirstWav + 8; ++channel) {
    ASSERT_EQ(AalibLoad(wav100_.c_str(), channel, 1), AALIB_OK);
  }
  ASSERT_EQ(AalibLoad(fixture("tone.mp3").c_str(), 1, 0), AALIB_OK);
  for (int channel = kFirstWav; channel < kFirstWav + 8; ++channel) {
    EXPECT_EQ(AalibPlay(channel), AALIB_OK) << channel;
  }
  // The ninth WAV and the MP3 find every output taken, and the refused WAV stays stopped.
  EXPECT_EQ(AalibPlay(kFirstWav + 8), AALIB_NO_OUTPUT);
  EXPECT_EQ(AalibPlay(1), AALIB_NO_OUTPUT);
  EXPECT_EQ(AalibGetStatus(kFirstWav + 8), kStopped);

  // A stop frees an output at once, and so does the end of a sound.
  EXPECT_EQ(AalibStop(kFirstWav), AALIB_OK);
  // The MP3 takes the output the stop freed, leaving none for channel 25.
  EXPECT_EQ(AalibPlay(1), AALIB_OK);
  EXPECT_EQ(AalibPlay(kFirstWav + 8), AALIB_NO_OUTPUT);
  // At 100 ms the seven WAVs on 18 to 24 end, freeing outputs for 25 and 17.
  at(100);
  EXPECT_EQ(AalibPlay(kFirstWav + 8), AALIB_OK);
  EXPECT_EQ(AalibPlay(kFirstWav), AALIB_OK);
}

// Only one streamed channel, an MP3 or a WAV or OGG loaded with toMemory 0, may sound at a time; a
// WAV held in memory plays beside it.
TEST_P(AalibTest, OneStreamedChannelSoundsAtATime) {
  const std::string mp3 = fixture("tone.mp3").string();
  ASSERT_EQ(AalibLoad(mp3.c_str(), 1, 0), AALIB_OK);
  ASSERT_EQ(AalibLoad(mp3.c_str(), 2, 1), AALIB_OK);  // MP3 streams whatever toMemory says
  ASSERT_EQ(AalibLoad(wav100_.c_str(), 17, 1), AALIB_OK);
  ASSERT_EQ(AalibLoad(wav100_.c_str(), 18, 0), AALIB_OK);
  ASSERT_EQ(AalibLoad(fixture("tone.ogg").c_str(), 7, 0), AALIB_OK);

  EXPECT_EQ(AalibPlay(1), AALIB_OK);
  EXPECT_EQ(AalibPlay(2), AALIB_NO_OUTPUT);
  EXPECT_EQ(AalibPlay(18), AALIB_NO_OUTPUT);
  EXPECT_EQ(AalibPlay(7), AALIB_NO_OUTPUT);
  // Channel 17 holds its WAV in memory, so it plays while the MP3 streams.
  EXPECT_EQ(AalibPlay(17), AALIB_OK);
  EXPECT_EQ(AalibStop(1), AALIB_OK);
  // The stop freed the stream for the WAV streamed on 18.
  EXPECT_EQ(AalibPlay(18), AALIB_OK);
  at(100);  // the streamed WAV has ended
  EXPECT_EQ(AalibPlay(2), AALIB_OK);
}

TEST_P(AalibTest, LoadReplacesTheChannelsSound) {
  const std::string wav50 = file("50ms.wav");
  writeWav(wav50, framesForMs(50));
  ASSERT_EQ(AalibLoad(wav100_.c_str(), kFirstWav, 1), AALIB_OK);
  ASSERT_EQ(AalibPlay(kFirstWav), AALIB_OK);
  ASSERT_EQ(AalibSetAutoloop(kFirstWav, 1), AALIB_OK);
  at(30);
  ASSERT_EQ(AalibLoad(wav50.c_str(), kFirstWav, 1), AALIB_OK);
  // The new sound starts stopped, though the old one was playing and looping.
  EXPECT_EQ(AalibGetStatus(kFirstWav), kStopped);
  ASSERT_EQ(AalibPlay(kFirstWav), AALIB_OK);
  at(79);
  // Played from 30 ms, the 50 ms sound is 49 ms in.
  EXPECT_EQ(AalibGetStatus(kFirstWav), kPlaying);
  at(80);  // the new sound's length, and no autoloop carried over
  EXPECT_EQ(AalibGetStatus(kFirstWav), kStopped);
}

TEST_P(AalibTest, UnloadStopsAndReleases) {
  ASSERT_EQ(AalibLoad(wav100_.c_str(), kFirstWav, 1), AALIB_OK);
  ASSERT_EQ(AalibLoad(fixture("tone.mp3").c_str(), 1, 0), AALIB_OK);
  ASSERT_EQ(AalibPlay(kFirstWav), AALIB_OK);
  ASSERT_EQ(AalibPlay(1), AALIB_OK);
  for (int channel : {kFirstWav, 1}) {
    EXPECT_EQ(AalibUnload(channel), AALIB_OK);
    EXPECT_EQ(AalibGetStatus(channel), kStopped);
    EXPECT_EQ(AalibPlay(channel), AALIB_NOT_LOADED);
    EXPECT_EQ(AalibUnload(channel), AALIB_NOT_LOADED);
  }
  // With a device, nothing may still sound on SDL_mixer's channels or its music stream.
  if (GetParam()) {
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
  }
}

TEST_P(AalibTest, ShutdownLeavesEveryChannelEmpty) {
  ASSERT_EQ(AalibLoad(wav100_.c_str(), kFirstWav, 1), AALIB_OK);
  ASSERT_EQ(AalibPlay(kFirstWav), AALIB_OK);
  // Shutdown while a sound plays; the init after it must find every channel empty and able to load
  // again.
  aalibShutdown();
  ASSERT_EQ(AalibInit(), AALIB_OK);
  EXPECT_EQ(AalibGetStatus(kFirstWav), kStopped);
  EXPECT_EQ(AalibPlay(kFirstWav), AALIB_NOT_LOADED);
  ASSERT_EQ(AalibLoad(wav100_.c_str(), kFirstWav, 1), AALIB_OK);
  EXPECT_EQ(AalibPlay(kFirstWav), AALIB_OK);
}

// Runs only with the dummy driver, for tests that ask SDL_mixer what it is sounding.
class AalibDeviceTest : public AalibTest {
 protected:
  // A WAV on an output and the MP3 on the music stream, both sounding. The WAV is long enough
  // that the device, on real time, is still sounding it while the test runs.
  void playWavAndMusic() {
    const std::string wav5s = file("5s.wav");
    // 5 s at 22050 Hz: 110250 frames.
    writeWav(wav5s, framesForMs(5000));
    ASSERT_EQ(AalibLoad(wav5s.c_str(), kFirstWav, 1), AALIB_OK);
    ASSERT_EQ(AalibLoad(fixture("tone.mp3").c_str(), 1, 0), AALIB_OK);
    ASSERT_EQ(AalibPlay(kFirstWav), AALIB_OK);
    ASSERT_EQ(AalibPlay(1), AALIB_OK);
  }
};
INSTANTIATE_TEST_SUITE_P(Device, AalibDeviceTest, testing::Values(true),
                         [](const auto&) { return "dummy"; });

// The device follows the channel table: what the table plays sounds, what it stops is silent.
TEST_P(AalibDeviceTest, DeviceFollowsTheChannels) {
  playWavAndMusic();
  // One SDL_mixer channel carries the WAV and the music stream carries the MP3.
  EXPECT_EQ(Mix_Playing(-1), 1);
  EXPECT_EQ(Mix_PlayingMusic(), 1);

  // Looping switched on and off mid-pass starts the device again where the sound stands.
  at(300);
  // Autoloop switched on at 300 ms for both; the device must keep both sounding.
  ASSERT_EQ(AalibSetAutoloop(kFirstWav, 1), AALIB_OK);
  ASSERT_EQ(AalibSetAutoloop(1, 1), AALIB_OK);
  EXPECT_EQ(Mix_Playing(-1), 1);
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  at(2500);
  ASSERT_EQ(AalibSetAutoloop(kFirstWav, 0), AALIB_OK);
  EXPECT_EQ(Mix_Playing(-1), 1);

  EXPECT_EQ(AalibStop(1), AALIB_OK);
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  at(5000);  // the WAV's end, as the clock tells it
  // At 5000 ms of program clock the status reports the end, and the device channel falls silent
  // with it.
  EXPECT_EQ(AalibGetStatus(kFirstWav), kStopped);
  EXPECT_EQ(Mix_Playing(-1), 0);
}

// While the host sleeps the sounds hold where they are, and they go on when it wakes.
TEST_P(AalibDeviceTest, SleepHoldsEverySoundUntilTheWaking) {
  playWavAndMusic();
  // true holds and false resumes the channels and the music together.
  aalibSleep(true);
  EXPECT_EQ(Mix_Paused(-1), 1);
  EXPECT_EQ(Mix_PausedMusic(), 1);
  aalibSleep(false);
  EXPECT_EQ(Mix_Paused(-1), 0);
  EXPECT_EQ(Mix_PausedMusic(), 0);
  EXPECT_EQ(Mix_Playing(-1), 1);
  EXPECT_EQ(Mix_PlayingMusic(), 1);
}

// The player's volume reaches the device: music on the stream, effects on every output, both
// scaled by the whole; set before the device opens, it holds once it is open.
TEST_P(AalibDeviceTest, TheVolumeReachesTheStreamAndEveryOutput) {
  // The values count out of 10: the first scales both, the second sets music, the third effects.
  // Music is 128·5/10·10/10 = 64; effects 128·5/10·4/10 = 25.6, expected as 26.
  aalibSetVolume({5, 10, 4});
  EXPECT_EQ(Mix_VolumeMusic(-1), 64);
  EXPECT_EQ(Mix_Volume(-1, -1), 26);
  // Out-of-range values are clamped to 0..10: 12 becomes 10 and -3 becomes 0, silencing the music
  // while effects reach MIX_MAX_VOLUME.
  aalibSetVolume({12, -3, 10});
  EXPECT_EQ(aalibVolume(), (AalibVolume{10, 0, 10}));
  EXPECT_EQ(Mix_VolumeMusic(-1), 0);
  EXPECT_EQ(Mix_Volume(-1, -1), MIX_MAX_VOLUME);

  aalibShutdown();
  EXPECT_EQ(aalibVolume(), AalibVolume{}) << "a new run starts at full volume";
  // Set while the kit is shut down, the values must take effect when AalibInit opens the device:
  // 128·5/10·5/10 = 32 for music, 128·5/10·10/10 = 64 for effects.
  aalibSetVolume({5, 5, 10});
  ASSERT_EQ(AalibInit(), AALIB_OK);
  EXPECT_EQ(Mix_VolumeMusic(-1), 32);
  EXPECT_EQ(Mix_Volume(-1, -1), 64);
}

TEST_P(AalibTest, TraceReportsEveryCall) {
  // Tracing starts only here, so SetUp's AalibInit left no record; this second init is the first
  // one recorded.
  runtime_.keepTrace = true;
  const std::string quoted = file("say \"bang\".wav");
  writeWav(quoted, framesForMs(100));
  AalibInit();
  AalibLoad(quoted.c_str(), kFirstWav, 1);
  // A load with a null path records no path field, and its result is -1.
  AalibLoad(nullptr, kFirstWav, 1);
  AalibPlay(kFirstWav);
  AalibSetAutoloop(kFirstWav, 1);
  AalibRewind(kFirstWav);
  AalibGetStatus(kFirstWav);
  AalibStop(kFirstWav);
  AalibUnload(kFirstWav);
  AalibPlay(49);
  // Every record begins with these fields; channel and result follow, with a path only for a load
  // that was given one.
  const std::string head = "\"op\":\"audio\",\"call\":";
  // Status gives -3 here because the sound is still playing; play on 49 gives 1, the bad-channel
  // result.
  const std::vector<std::string> expected = {
      head + "\"init\",\"channel\":0,\"result\":0",
      head + "\"load\",\"channel\":17,\"path\":\"" + rt::jsonEscape(quoted) + "\",\"result\":0",
      head + "\"load\",\"channel\":17,\"result\":-1",
      head + "\"play\",\"channel\":17,\"result\":0",
      head + "\"autoloop\",\"channel\":17,\"result\":0",
      head + "\"rewind\",\"channel\":17,\"result\":0",
      head + "\"status\",\"channel\":17,\"result\":-3",
      head + "\"stop\",\"channel\":17,\"result\":0",
      head + "\"unload\",\"channel\":17,\"result\":0",
      head + "\"play\",\"channel\":49,\"result\":1",
  };
  EXPECT_EQ(runtime_.lines, expected);
  // The quotes in the file name come out escaped inside the record.
  EXPECT_NE(runtime_.lines[1].find("say \\\"bang\\\".wav"), std::string::npos);
}

// SDL's disk driver writes what the device mixes to a file: the kit's sounds must reach it.
TEST(AalibDiskOutput, MixedSoundReachesTheDevice) {
  // Outside the fixture: this test installs its own runtime and chooses SDL's disk driver before
  // AalibInit.
  const fs::path dir = fs::path(testing::TempDir()) / ("aalib_disk_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path output = dir / "mixed.raw";
  const fs::path wav = dir / "tone.wav";
  constexpr int16_t kAmplitude = 8000;
  // A one-second square wave at 8000, loud enough to find in the mix.
  writeWav(wav, framesForMs(1000), kAmplitude);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
  ClockRuntime runtime;
  runtime.sound = true;
  rt::install(&runtime);
  ASSERT_EQ(AalibInit(), AALIB_OK);
  ASSERT_EQ(AalibLoad(wav.c_str(), kFirstWav, 1), AALIB_OK);
  ASSERT_EQ(AalibLoad(fixture("tone.mp3").c_str(), 1, 0), AALIB_OK);
  ASSERT_EQ(AalibPlay(kFirstWav), AALIB_OK);
  ASSERT_EQ(AalibPlay(1), AALIB_OK);
  // The clock runtime never moves here, but the disk driver mixes on real time, so the test waits
  // 200 ms for it to write.
  SDL_Delay(200);  // the disk driver writes on real time
  // The device is closed before its file is read.
  aalibShutdown();
  rt::install(nullptr);

  std::ifstream in(output, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int peak = 0;
  // Reads the output as little-endian 16-bit samples, pair by pair, keeping the largest magnitude.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const int16_t sample = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                                static_cast<uint8_t>(bytes[i + 1]) << 8);
    peak = std::max(peak, std::abs(static_cast<int>(sample)));
  }
  // A peak above half the WAV's amplitude, 4000, shows the tone reached the device and not just
  // silence.
  EXPECT_GT(peak, kAmplitude / 2);
  fs::remove_all(dir);
}

}  // namespace
