// The gunshot: a sharp crack, a low thump with a burst of blast noise, and a short dark tail
// with a few early reflections, so it reads as a shot fired outdoors between buildings.
#include <algorithm>
#include <array>
#include <cmath>

#include "synth_sounds.h"

namespace assetgen::sounds {

namespace {

using namespace synth;

constexpr double kShotSeconds = 0.26;
constexpr uint64_t kShotSeed = 0x5107;

// The muzzle's pressure wave: a jump up, a straight fall below zero, and back, in under 2 ms,
// with a burst of bright noise on top. This is the transient that makes the shot feel instant.
std::vector<float> crack(Noise& noise) {
  constexpr double kWaveSeconds = 0.0016;
  Svf bright(Svf::Mode::HighPass);
  return renderVoice(kShotSeconds, [&](double t) {
    const double wave = t < kWaveSeconds ? 1.0 - 2.0 * t / kWaveSeconds : 0.0;
    const double hiss = bright.process(noise.next(), 2500.0, 0.7) * expDecay(t, 0.0025);
    return 0.8 * wave + 0.9 * hiss;
  });
}

// The body: a short sine that drops from 170 Hz to 60 Hz (the thump in the chest) under blast
// noise whose band slides down as the gas expands.
std::vector<float> body(Noise& noise) {
  constexpr Drum kThump{.seconds = kShotSeconds,
                        .endHz = 60.0,
                        .startHz = 170.0,
                        .pitchFall = 0.01,
                        .toneDecay = 0.028,
                        .toneGain = 0.55,
                        .attack = 0.0004};
  std::vector<float> out = kThump.render(noise);
  Svf blast(Svf::Mode::BandPass);
  Svf rumble(Svf::Mode::LowPass);
  const std::vector<float> gas = renderVoice(kShotSeconds, [&](double t) {
    const float n = noise.next();
    const double mid = blast.process(n, 400.0 + 1600.0 * expDecay(t, 0.018), 0.8);
    const double deep = rumble.process(n, 700.0, 0.7);
    return 2.2 * mid * expDecay(t, 0.03) + 1.2 * deep * expDecay(t, 0.06);
  });
  for (size_t i = 0; i < out.size(); ++i) out[i] += gas[i];
  return out;
}

// The tail: darkening noise that swells in after the blast and dies away.
std::vector<float> tail(Noise& noise) {
  Svf tone(Svf::Mode::LowPass);
  return renderVoice(kShotSeconds, [&](double t) {
    const double cutoff = 250.0 + 2600.0 * expDecay(t, 0.05);
    return tone.process(noise.next(), cutoff, 0.6) * rampUp(t, 0.012) * expDecay(t, 0.06);
  });
}

// Walls nearby send the body back a few times, each later and duller.
void addReflections(std::vector<float>& out, const std::vector<float>& source) {
  struct Reflection {
    double seconds;
    float gain;
  };
  constexpr std::array<Reflection, 5> kReflections = {
      {{0.011, 0.32f}, {0.019, 0.24f}, {0.031, 0.17f}, {0.047, 0.11f}, {0.067, 0.07f}}};
  for (const Reflection& r : kReflections) {
    const auto delay = static_cast<size_t>(secondsToSamples(r.seconds));
    OnePole dull(OnePole::Mode::LowPass, 1800.0);
    for (size_t i = delay; i < out.size(); ++i) out[i] += dull.process(source[i - delay]) * r.gain;
  }
}

// The pressure wave and the saturation leave the sound off-centre; a high-pass at the bottom of
// hearing takes the offset and any sub rumble out.
void removeOffset(std::vector<float>& out) {
  OnePole high(OnePole::Mode::HighPass, 35.0);
  for (float& v : out) v = high.process(v);
}

// Soft saturation squeezes the peaks so the thump carries more weight at the same peak level.
void saturate(std::vector<float>& out) {
  constexpr double kDrive = 1.6;
  for (float& v : out) v = static_cast<float>(std::tanh(kDrive * v) / std::tanh(kDrive));
}

// The last milliseconds fade to silence so the sound never ends on a step.
void fadeOut(std::vector<float>& out, double seconds) {
  const auto n = std::min(out.size(), static_cast<size_t>(secondsToSamples(seconds)));
  for (size_t k = 0; k < n; ++k) {
    const double x = static_cast<double>(k) / static_cast<double>(n);  // 0 at the very end
    out[out.size() - 1 - k] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * x));
  }
}

}  // namespace

std::vector<float> renderShot() {
  Noise noise(kShotSeed);
  const std::vector<float> snap = crack(noise);
  const std::vector<float> thump = body(noise);
  const std::vector<float> air = tail(noise);
  std::vector<float> out(snap.size());
  for (size_t i = 0; i < out.size(); ++i) out[i] = snap[i] + thump[i] + 0.35f * air[i];
  addReflections(out, thump);
  normalisePeak(out, 0.0);  // the drive acts on a known level
  saturate(out);
  removeOffset(out);
  fadeOut(out, 0.04);
  normalisePeak(out, kShotPeakDb);
  return out;
}

}  // namespace assetgen::sounds
