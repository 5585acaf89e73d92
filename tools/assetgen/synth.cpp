/*
 * Provides the building blocks the sound renderers share: note and level conversions, a seeded
 * noise source, band-limited oscillators, an envelope, one-pole and state-variable filters, a drum
 * voice, panning, stereo buffers, an echo, a reverb and a look-ahead limiter. Every generator and
 * filter keeps its own running state and is advanced one sample or frame per call, so each object
 * must be called in time order and not shared between voices. The limiter works on a whole gain
 * curve in three passes, each wrapping around the buffer's ends so a loop joins itself.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace assetgen::synth {

// MIDI note 69 is 440 Hz and every 12 notes double it, so 57 gives 220 Hz; fractional notes give
// the detuned pitches.
double noteHz(double midiNote) {
  return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0);
}
double dbToGain(double db) {
  return std::pow(10.0, db / 20.0);
}
double gainToDb(double gain) {
  // The floor turns silence into -240 dB rather than minus infinity.
  return 20.0 * std::log10(std::max(gain, 1e-12));
}
int64_t secondsToSamples(double seconds) {
  return std::llround(seconds * kSampleRate);
}

// ---------------------------------------------------------------------------------------------
// Noise

namespace {

// splitmix64 spreads any seed, 0 included, into a well-mixed non-zero state.
uint64_t mixSeed(uint64_t seed) {
  uint64_t z = seed + 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  z ^= z >> 31;
  // An all-zero xorshift state would stay zero for ever, so a zero result is replaced by 1.
  return z ? z : 1;
}

}  // namespace

Noise::Noise(uint64_t seed) : state_(mixSeed(seed)) {}

float Noise::uniform01() {
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  // The top 24 bits of the scrambled state fit a float's mantissa exactly, so dividing by 2^24
  // gives a value in [0, 1) that never reaches 1.
  const uint64_t bits = (state_ * 0x2545f4914f6cdd1dULL) >> 40;  // 24 bits
  return static_cast<float>(bits) / 16777216.0f;
}

float Noise::next() {
  return uniform01() * 2.0f - 1.0f;
}

int Noise::below(int bound) {
  // The min catches a product that float rounding pushes up to bound, keeping the result in 0 to
  // bound - 1.
  return std::min(bound - 1, static_cast<int>(uniform01() * static_cast<float>(bound)));
}

// ---------------------------------------------------------------------------------------------
// Oscillator

namespace {

// The correction that turns a naive step at phase 0 into a band-limited one (t and dt in cycles).
double polyBlep(double t, double dt) {
  // Just after the wrap the residual runs from -1 up to 0; just before it, from 0 up to 1,
  // smoothing the saw's drop over two samples.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

Oscillator::Oscillator(Wave wave, double startPhase)
    : wave_(wave), phase_(startPhase - std::floor(startPhase)) {}

float Oscillator::next(double hz) {
  // The step is capped at half a cycle a sample, the highest pitch the rate can hold.
  const double dt = std::min(hz / kSampleRate, 0.5);
  double v = 0.0;
  switch (wave_) {
    case Wave::Sine:
      v = std::sin(2.0 * kPi * phase_);
      break;
    case Wave::Saw:
      v = 2.0 * phase_ - 1.0 - polyBlep(phase_, dt);
      break;
    case Wave::Square: {
      // A copy of the phase shifted by half a cycle places the second correction on the square's
      // falling edge at 0.5.
      const double half = phase_ + 0.5 - std::floor(phase_ + 0.5);
      v = (phase_ < 0.5 ? 1.0 : -1.0) + polyBlep(phase_, dt) - polyBlep(half, dt);
      break;
    }
  }
  phase_ += dt;
  phase_ -= std::floor(phase_);
  return static_cast<float>(v);
}

// ---------------------------------------------------------------------------------------------
// Envelope

// Decay and release fall on a squared curve: quick at first, then settling, as real sounds do.
float Adsr::held(double t) const {
  // With sustain 0.55, halfway through the decay x is 0.5 and the level is 0.55 + 0.45 * 0.25 =
  // 0.6625; a zero decay goes straight to sustain.
  if (t < attack) return static_cast<float>(t / attack);
  const double x = decay > 0.0 ? std::min((t - attack) / decay, 1.0) : 1.0;
  return static_cast<float>(sustain + (1.0 - sustain) * (1.0 - x) * (1.0 - x));
}

float Adsr::at(double t, double gate) const {
  if (t < 0.0) return 0.0f;
  if (t < gate) return held(t);
  if (release <= 0.0 || t >= gate + release) return 0.0f;
  const double y = 1.0 - (t - gate) / release;
  // Release starts from the level at the gate's end, so a gate that closes during attack or decay
  // falls without a jump.
  return held(gate) * static_cast<float>(y * y);
}

// ---------------------------------------------------------------------------------------------
// Filters

OnePole::OnePole(Mode mode, double cutoffHz)
    : mode_(mode), a_(std::exp(-2.0 * kPi * cutoffHz / kSampleRate)) {}

float OnePole::process(float x) {
  // The low-pass output is the smoothed state; the high-pass is the input minus it.
  z_ = (1.0 - a_) * x + a_ * z_;
  return static_cast<float>(mode_ == Mode::LowPass ? z_ : x - z_);
}

float Svf::process(float x, double cutoffHz, double q) {
  // The clamp keeps the tangent's argument below a quarter turn, where it would blow up.
  const double fc = std::clamp(cutoffHz, 10.0, 0.45 * kSampleRate);
  const double g = std::tan(kPi * fc / kSampleRate);
  // k is the damping: a higher q means less damping and a sharper resonance.
  const double k = 1.0 / q;
  const double a1 = 1.0 / (1.0 + g * (g + k));
  const double a2 = g * a1;
  const double a3 = g * a2;
  const double v3 = x - ic2_;
  const double v1 = a1 * ic1_ + a2 * v3;
  const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
  // Each integrator state is updated as twice its new output minus the old state.
  ic1_ = 2.0 * v1 - ic1_;
  ic2_ = 2.0 * v2 - ic2_;
  switch (mode_) {
    case Mode::LowPass:
      return static_cast<float>(v2);
    case Mode::BandPass:
      return static_cast<float>(v1);
    case Mode::HighPass:
      break;
  }
  return static_cast<float>(x - k * v1 - v2);
}

std::vector<float> Drum::render(Noise& noise) const {
  constexpr double kNoiseQ = 0.7;
  Oscillator tone(Wave::Sine);
  Svf band(noiseMode);
  return renderVoice(seconds, [&](double t) {
    const double hz = endHz + (startHz - endHz) * expDecay(t, pitchFall);
    double v = tone.next(hz) * toneGain * expDecay(t, toneDecay);
    // Voices without noise draw nothing from the shared generator, so which drums carry noise
    // changes the values every later voice draws.
    if (noiseGain > 0.0)
      v += band.process(noise.next(), noiseHz, kNoiseQ) * noiseGain * expDecay(t, noiseDecay);
    return v * rampUp(t, attack);
  });
}

// ---------------------------------------------------------------------------------------------
// Buffers

Pan::Pan(float position) {
  // Positions -1 to 1 map to angles 0 to a quarter turn, so left squared plus right squared is
  // always 1; the centre gives about 0.707 each side.
  const double angle = (std::clamp(position, -1.0f, 1.0f) + 1.0) * kPi / 4.0;
  left = static_cast<float>(std::cos(angle));
  right = static_cast<float>(std::sin(angle));
}

void Stereo::mix(const Stereo& other, float gain) {
  // Only the overlapping frames are summed; the longer buffer's excess is ignored.
  const size_t n = std::min(frames(), other.frames());
  for (size_t i = 0; i < n; ++i) {
    left[i] += other.left[i] * gain;
    right[i] += other.right[i] * gain;
  }
}

void foldTail(Stereo& buffer, size_t loopFrames) {
  // Every frame past the loop lands on its index modulo the loop: with a 100-frame loop, frame 250
  // adds into frame 50.
  for (size_t i = loopFrames; i < buffer.frames(); ++i) {
    buffer.left[i % loopFrames] += buffer.left[i];
    buffer.right[i % loopFrames] += buffer.right[i];
  }
  buffer.left.resize(loopFrames);
  buffer.right.resize(loopFrames);
}

// ---------------------------------------------------------------------------------------------
// Echo

namespace {

// The right tap lags the left a little, which widens the repeats without a ping-pong pattern.
constexpr double kEchoRightStretch = 1.031;

}  // namespace

Echo::Echo(int64_t delaySamples, float feedback, double toneHz)
    : left_(static_cast<size_t>(delaySamples), 0.0f),
      right_(static_cast<size_t>(std::llround(delaySamples * kEchoRightStretch)), 0.0f),
      feedback_(feedback),
      toneL_(OnePole::Mode::LowPass, toneHz),
      toneR_(OnePole::Mode::LowPass, toneHz) {}

void Echo::process(float& l, float& r) {
  // One counter drives both rings; each slot is read before it is overwritten, so the output is
  // the input delayed by that ring's length, with only the repeats returned.
  const size_t pl = pos_ % left_.size(), pr = pos_ % right_.size();
  const float outL = left_[pl], outR = right_[pr];
  left_[pl] = l + toneL_.process(outL) * feedback_;
  right_[pr] = r + toneR_.process(outR) * feedback_;
  ++pos_;
  l = outL;
  r = outR;
}

// ---------------------------------------------------------------------------------------------
// Reverb

namespace {

// Mutually prime line lengths (samples at 44.1 kHz) keep the echoes from lining up into a buzz.
constexpr std::array<size_t, 8> kCombLengths = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<size_t, 4> kAllPassLengths = {556, 441, 341, 225};
constexpr size_t kStereoSpread = 23;
constexpr float kReverbInputGain = 0.015f;
constexpr float kAllPassFeedback = 0.5f;

}  // namespace

float Reverb::Comb::process(float x, float feedback, float damp) {
  const float out = line[pos];
  // store is a one-pole low-pass inside the feedback, so a higher damp darkens each pass more.
  store = out * (1.0f - damp) + store * damp;
  line[pos] = x + store * feedback;
  pos = (pos + 1) % line.size();
  return out;
}

float Reverb::AllPass::process(float x) {
  const float delayed = line[pos];
  line[pos] = x + delayed * kAllPassFeedback;
  pos = (pos + 1) % line.size();
  return delayed - x;
}

Reverb::Reverb(float roomSize, float damping)
    : feedback_(0.7f + 0.28f * roomSize), damp_(0.4f * damping) {
  for (size_t i = 0; i < kCombs; ++i) {
    combsL_[i].line.assign(kCombLengths[i], 0.0f);
    combsR_[i].line.assign(kCombLengths[i] + kStereoSpread, 0.0f);
  }
  for (size_t i = 0; i < kAllPasses; ++i) {
    allPassL_[i].line.assign(kAllPassLengths[i], 0.0f);
    allPassR_[i].line.assign(kAllPassLengths[i] + kStereoSpread, 0.0f);
  }
}

void Reverb::process(float& l, float& r) {
  // Both sides take the same mono sum, kept small because eight high-feedback combs add up; the
  // right lines are 23 samples longer, which separates the two sides.
  const float in = (l + r) * kReverbInputGain;
  float outL = 0.0f, outR = 0.0f;
  for (size_t i = 0; i < kCombs; ++i) {
    outL += combsL_[i].process(in, feedback_, damp_);
    outR += combsR_[i].process(in, feedback_, damp_);
  }
  for (size_t i = 0; i < kAllPasses; ++i) {
    outL = allPassL_[i].process(outL);
    outR = allPassR_[i].process(outR);
  }
  l = outL;
  r = outR;
}

// ---------------------------------------------------------------------------------------------
// Sequencer

float StepSequencer::hitVelocity(char step) {
  switch (step) {
    case 'o':
      return 0.45f;
    case 'x':
      return 0.75f;
    case 'X':
      return 1.0f;
    // Any other character, the rest '.' included, gives zero.
    default:
      return 0.0f;
  }
}

// ---------------------------------------------------------------------------------------------
// Levels

Levels measure(std::span<const float> mono) {
  double peak = 0.0, sum = 0.0;
  for (float v : mono) {
    peak = std::max(peak, static_cast<double>(std::fabs(v)));
    sum += static_cast<double>(v) * v;
  }
  // An empty span reports 0 for both, which becomes -240 dB.
  const double rms = mono.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(mono.size()));
  return {gainToDb(peak), gainToDb(rms)};
}

Levels measure(const Stereo& audio) {
  const Levels l = measure(audio.left), r = measure(audio.right);
  // The stereo RMS is the root of the two channels' averaged mean squares.
  const double meanSquare =
      (dbToGain(l.rmsDb) * dbToGain(l.rmsDb) + dbToGain(r.rmsDb) * dbToGain(r.rmsDb)) / 2.0;
  return {std::max(l.peakDb, r.peakDb), gainToDb(std::sqrt(meanSquare))};
}

void applyGain(std::span<float> samples, float gain) {
  for (float& v : samples) v *= gain;
}

void normalisePeak(std::span<float> samples, double peakDb) {
  const double peak = dbToGain(measure(samples).peakDb);
  // Silent input is left as it is rather than divided by almost nothing.
  if (peak > 1e-9) applyGain(samples, static_cast<float>(dbToGain(peakDb) / peak));
}

namespace {

constexpr double kLimiterLookaheadSeconds = 0.003;
constexpr double kLimiterReleaseSeconds = 0.25;

// For every frame, the gain that brings it to the ceiling (1 where it is already below).
std::vector<float> neededGain(const Stereo& audio, float ceiling) {
  std::vector<float> gain(audio.frames(), 1.0f);
  for (size_t i = 0; i < gain.size(); ++i) {
    const float peak = std::max(std::fabs(audio.left[i]), std::fabs(audio.right[i]));
    // A frame at 1.2 under a 0.9 ceiling needs a gain of 0.75.
    if (peak > ceiling) gain[i] = ceiling / peak;
  }
  return gain;
}

// Each frame takes the lowest gain of the window ahead of it, so the gain is down before a peak.
std::vector<float> lookAheadMin(const std::vector<float>& gain, size_t window) {
  std::vector<float> out(gain.size(), 1.0f);
  const size_t n = gain.size();
  for (size_t i = 0; i < n; ++i) {
    if (gain[i] >= 1.0f) continue;
    // A reduced frame pulls down itself and the window frames before it, wrapping so a peak near
    // the start lowers the loop's last frames.
    for (size_t k = 0; k <= window; ++k) {
      float& o = out[(i + n - k) % n];
      o = std::min(o, gain[i]);
    }
  }
  return out;
}

// Lets the gain climb back slowly after a peak (two circular passes, the first to settle).
void releaseSlowly(std::vector<float>& gain, double releaseSeconds) {
  // Each frame the gain climbs this fraction of its distance to 1, but never above what the curve
  // needs there.
  const float rise = static_cast<float>(1.0 - std::exp(-1.0 / (releaseSeconds * kSampleRate)));
  float g = 1.0f;
  std::vector<float> target = gain;
  // The second pass starts with the gain left from the first pass's end, so the loop's opening
  // frames release from the peaks at its close.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < gain.size(); ++i) {
      g = std::min(target[i], g + (1.0f - g) * rise);
      gain[i] = g;
    }
  }
}

// A moving average over the lookahead window turns the gain's steps into ramps; every frame's
// average still stays under the gain its own peak needs, since each window holds that peak.
void smoothCircular(std::vector<float>& gain, size_t window) {
  const size_t n = gain.size();
  std::vector<float> out(n);
  double sum = 0.0;
  // The seed holds window + 1 frames ending at the last one, so the first update yields the window
  // ending at frame 0.
  for (size_t k = 1; k <= window + 1; ++k) sum += gain[(n - k) % n];  // the window before 0
  for (size_t i = 0; i < n; ++i) {
    sum += gain[i] - gain[(i + n - window - 1) % n];
    out[i] = static_cast<float>(sum / static_cast<double>(window + 1));
  }
  gain = std::move(out);
}

}  // namespace

void limitLooped(Stereo& audio, double ceilingDb) {
  const auto window = static_cast<size_t>(secondsToSamples(kLimiterLookaheadSeconds));
  // The order matters: reductions are spread back over the lookahead, released slowly, and only
  // then smoothed into ramps.
  std::vector<float> gain =
      lookAheadMin(neededGain(audio, static_cast<float>(dbToGain(ceilingDb))), window);
  releaseSlowly(gain, kLimiterReleaseSeconds);
  smoothCircular(gain, window);
  for (size_t i = 0; i < audio.frames(); ++i) {
    audio.left[i] *= gain[i];
    audio.right[i] *= gain[i];
  }
}

}  // namespace assetgen::synth
