// A small offline synthesiser: oscillators, envelopes, noise, filters, delay, reverb and a step
// sequencer, all rendering float samples at 44.1 kHz. Nothing reads the time or an unseeded
// random source, so the same source always renders the same samples.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace assetgen::synth {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

// Equal temperament, MIDI numbering: 69 is A4 at 440 Hz.
double noteHz(double midiNote);
double dbToGain(double db);
double gainToDb(double gain);
int64_t secondsToSamples(double seconds);

// Seeded white noise (xorshift64*): the same seed gives the same sequence on every machine.
class Noise {
 public:
  explicit Noise(uint64_t seed);
  float next();          // uniform in [-1, 1)
  float uniform01();     // uniform in [0, 1)
  int below(int bound);  // 0 .. bound - 1

 private:
  uint64_t state_;
};

// The shapes most voices are made of, at t seconds: a fall to 1/e every `seconds`, and a straight
// rise from 0 to 1 over `seconds` (an attack that can't click).
inline double expDecay(double t, double seconds) {
  return std::exp(-t / seconds);
}
inline double rampUp(double t, double seconds) {
  return t < seconds ? t / seconds : 1.0;
}

// Renders a one-shot voice of the given length: sample(t) gives the value at t seconds.
template <class Sample>
std::vector<float> renderVoice(double seconds, Sample&& sample) {
  std::vector<float> out(static_cast<size_t>(secondsToSamples(seconds)));
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<float>(sample(static_cast<double>(i) / kSampleRate));
  }
  return out;
}

enum class Wave { Sine, Saw, Square };

// A band-limited oscillator: PolyBLEP rounds the steps of the saw and the square, so high notes
// don't fold back as harsh aliases.
class Oscillator {
 public:
  explicit Oscillator(Wave wave, double startPhase = 0.0);
  float next(double hz);

 private:
  Wave wave_;
  double phase_;  // 0 .. 1
};

// Attack, decay and release in seconds, sustain as a level; the note is held for gate seconds.
struct Adsr {
  double attack = 0.005;
  double decay = 0.1;
  double sustain = 0.7;
  double release = 0.1;

  float at(double t, double gate) const;
  double length(double gate) const { return gate + release; }

 private:
  float held(double t) const;
};

// A one-pole filter: a gentle 6 dB/octave slope, for DC removal and tone shaping.
class OnePole {
 public:
  enum class Mode { LowPass, HighPass };
  OnePole(Mode mode, double cutoffHz);
  float process(float x);

 private:
  Mode mode_;
  double a_;
  double z_ = 0.0;
};

// A state-variable filter (trapezoidal, stays stable under fast cutoff sweeps): 12 dB/octave.
class Svf {
 public:
  enum class Mode { LowPass, HighPass, BandPass };
  explicit Svf(Mode mode) : mode_(mode) {}
  float process(float x, double cutoffHz, double q);

 private:
  Mode mode_;
  double ic1_ = 0.0;
  double ic2_ = 0.0;
};

// Constant-power placement from -1 (left) to 1 (right).
struct Pan {
  float left;
  float right;
  explicit Pan(float position);
};

// A drum: a sine whose pitch falls from startHz towards endHz, over a band of filtered noise,
// each part dying away at its own rate. Kicks, toms, snares and deep impacts are all made so.
struct Drum {
  double seconds = 0.5;
  double endHz = 50.0;
  double startHz = 120.0;
  double pitchFall = 0.03;  // seconds for the pitch to fall most of the way (1/e)
  double toneDecay = 0.15;
  double toneGain = 1.0;
  Svf::Mode noiseMode = Svf::Mode::BandPass;
  double noiseHz = 1000.0;
  double noiseDecay = 0.05;
  double noiseGain = 0.0;  // 0: no noise, and none is drawn from the generator
  double attack = 0.001;

  std::vector<float> render(Noise& noise) const;
};

// Two channels of equal length.
struct Stereo {
  std::vector<float> left;
  std::vector<float> right;

  explicit Stereo(size_t frames) : left(frames, 0.0f), right(frames, 0.0f) {}
  size_t frames() const { return left.size(); }
  void add(size_t i, float v, const Pan& pan) {
    left[i] += v * pan.left;
    right[i] += v * pan.right;
  }
  void mix(const Stereo& other, float gain);
};

// A stereo echo: the left and right taps differ a little and the repeats darken.
class Echo {
 public:
  Echo(int64_t delaySamples, float feedback, double toneHz);
  void process(float& l, float& r);

 private:
  std::vector<float> left_, right_;
  size_t pos_ = 0;
  float feedback_;
  OnePole toneL_, toneR_;
};

// A plate-like reverb in the Schroeder-Moorer way: eight damped combs in parallel and four
// all-passes in series per channel, the right channel's lines a little longer for width.
class Reverb {
 public:
  Reverb(float roomSize, float damping);
  void process(float& l, float& r);

 private:
  struct Comb {
    std::vector<float> line;
    size_t pos = 0;
    float store = 0.0f;
    float process(float x, float feedback, float damp);
  };
  struct AllPass {
    std::vector<float> line;
    size_t pos = 0;
    float process(float x);
  };
  static constexpr size_t kCombs = 8;
  static constexpr size_t kAllPasses = 4;
  std::array<Comb, kCombs> combsL_, combsR_;
  std::array<AllPass, kAllPasses> allPassL_, allPassR_;
  float feedback_;
  float damp_;
};

// Runs an effect over a loop as if it had always been looping: one pass fills the effect's lines
// with the loop's own end, the second writes the output, so tails run on across the loop point.
template <class Effect>
void processLooped(Effect& effect, Stereo& io) {
  for (size_t i = 0; i < io.frames(); ++i) {
    float l = io.left[i], r = io.right[i];
    effect.process(l, r);
  }
  for (size_t i = 0; i < io.frames(); ++i) effect.process(io.left[i], io.right[i]);
}

// Adds everything past loopFrames into the start and cuts the buffer to loopFrames: notes that
// ring over the loop point carry on at the start of the next pass.
void foldTail(Stereo& buffer, size_t loopFrames);

// A step sequencer on a fixed grid. A pattern is one character a step: '.' rest, 'o' ghost,
// 'x' hit, 'X' accent; it repeats for as many steps as asked.
class StepSequencer {
 public:
  constexpr explicit StepSequencer(int64_t samplesPerStep) : samplesPerStep_(samplesPerStep) {}
  constexpr int64_t stepStart(int64_t step) const { return step * samplesPerStep_; }
  constexpr int64_t samplesPerStep() const { return samplesPerStep_; }
  // Calls onHit(startSample, velocity, step) for every hit of pattern from firstStep on.
  template <class OnHit>
  void play(std::string_view pattern, int64_t firstStep, int64_t steps, OnHit&& onHit) const {
    for (int64_t s = 0; s < steps; ++s) {
      const float velocity = hitVelocity(pattern[static_cast<size_t>(s) % pattern.size()]);
      if (velocity > 0.0f) onHit(stepStart(firstStep + s), velocity, firstStep + s);
    }
  }
  static float hitVelocity(char step);

 private:
  int64_t samplesPerStep_;
};

struct Levels {
  double peakDb;
  double rmsDb;
};
Levels measure(const Stereo& audio);
Levels measure(std::span<const float> mono);

void applyGain(std::span<float> samples, float gain);
// Scales the samples so that their highest peak stands at peakDb (silence stays silent).
void normalisePeak(std::span<float> samples, double peakDb);
// Holds every peak under ceilingDb: the gain falls ahead of a peak (lookahead) and recovers
// slowly after it. The loop is treated as circular so the gain at its end meets its start.
void limitLooped(Stereo& audio, double ceilingDb);

}  // namespace assetgen::synth
