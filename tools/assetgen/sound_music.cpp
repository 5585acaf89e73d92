// The music: a night loop in D minor at about 90 beats a minute, 32 bars in four sections of
// eight — Stalk (pads, a pulsing bass, a heartbeat kick), Hunt (a brighter bass, hats, a distant
// bell), Swarm (the bass in sixteenths, the pads at their brightest) and Hush (the bass drops
// out, wind and a riser lead back to the start). Everything that rings past the end of the loop
// is folded into its start and the effects run as if the loop had always been playing, so the
// loop point can't be heard.
#include <array>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "synth_sounds.h"

namespace assetgen::sounds {

namespace {

using namespace synth;

// 7353 samples a sixteenth is 89.96 beats a minute; as a multiple of 9 it makes the 512-step
// loop a whole number of 1152-sample MP3 frames.
constexpr int64_t kStep = 7353;
constexpr int kStepsPerBar = 16;
constexpr int kBars = 32;
constexpr int64_t kLoopFrames = kStep * kStepsPerBar * kBars;
constexpr int64_t kMp3FrameSamples = 1152;
static_assert(kLoopFrames % kMp3FrameSamples == 0);
constexpr double kTailSeconds = 6.0;  // the longest ring past the loop's end (pads, boom, bell)

constexpr StepSequencer kGrid(kStep);

double stepSeconds(double steps) {
  return steps * static_cast<double>(kStep) / kSampleRate;
}
int64_t barStep(int bar) {
  return int64_t{bar} * kStepsPerBar;
}
double sine(double cycles) {
  return std::sin(2.0 * kPi * cycles);
}

enum class Section { Stalk, Hunt, Swarm, Hush };
Section sectionOf(int bar) {
  return static_cast<Section>(bar / 8);
}
// The first half of Hush has no bass and a lone heartbeat.
bool hushed(int bar) {
  return bar >= 24 && bar < 28;
}

// 0 to 1 over the loop: darkest in the middle of Stalk, brightest in Swarm, falling through Hush.
// A whole cycle a loop, so it joins itself at the loop point.
double intensity(int64_t at) {
  const double p = static_cast<double>(at % kLoopFrames) / static_cast<double>(kLoopFrames);
  return 0.5 + 0.5 * sine(p - 0.375);
}

struct Chord {
  int bass;
  std::array<int, 4> pad;
};
constexpr Chord kDm{38, {50, 57, 62, 65}};
constexpr Chord kBb{34, {50, 58, 62, 65}};
constexpr Chord kA{33, {49, 57, 61, 64}};
constexpr Chord kEb{39, {51, 55, 58, 63}};
constexpr Chord kC{36, {48, 55, 60, 64}};
constexpr Chord kGm{43, {50, 55, 58, 62}};
// One chord every two bars; the flat second (Eb) and the major dominant (A) keep it uneasy.
constexpr std::array<Chord, kBars / 2> kChords = {kDm, kDm, kBb, kA,  kDm, kEb, kC,  kA,
                                                  kGm, kEb, kDm, kBb, kDm, kEb, kDm, kA};
const Chord& chordAt(int bar) {
  return kChords[static_cast<size_t>(bar / 2)];
}

// Where a voice goes: straight out, to the reverb and to the echo.
struct Mix {
  Stereo dry, reverb, echo;
  explicit Mix(size_t frames) : dry(frames), reverb(frames), echo(frames) {}
};

struct Sends {
  float dry;
  float reverb;
  float echo;
};

void addVoice(Mix& mix, int64_t start, const std::vector<float>& voice, Pan pan, Sends sends) {
  const size_t first = static_cast<size_t>(start);
  for (size_t i = 0; i < voice.size() && first + i < mix.dry.frames(); ++i) {
    mix.dry.add(first + i, voice[i] * sends.dry, pan);
    mix.reverb.add(first + i, voice[i] * sends.reverb, pan);
    mix.echo.add(first + i, voice[i] * sends.echo, pan);
  }
}

// ---------------------------------------------------------------------------------------------
// Pads: three detuned saws a note, the outer two spread left and right, through a low-pass that
// opens with the loop's intensity and breathes every four bars.

double padCutoff(int64_t at) {
  const double p = static_cast<double>(at % kLoopFrames) / static_cast<double>(kLoopFrames);
  return 480.0 * std::pow(2.0, 1.6 * intensity(at) + 0.35 * sine(8.0 * p));
}

void padNote(Mix& mix, int64_t start, double gate, int note, Noise& noise) {
  constexpr Adsr kEnv{0.9, 1.5, 0.8, 2.8};
  constexpr std::array<double, 3> kDetuneSemitones = {-0.11, 0.0, 0.09};
  constexpr float kLevel = 0.05f, kReverbSend = 0.55f;
  std::array<Oscillator, 3> saws = {Oscillator(Wave::Saw, noise.uniform01()),
                                    Oscillator(Wave::Saw, noise.uniform01()),
                                    Oscillator(Wave::Saw, noise.uniform01())};
  Svf lowL(Svf::Mode::LowPass), lowR(Svf::Mode::LowPass);
  const auto frames = static_cast<size_t>(secondsToSamples(kEnv.length(gate)));
  for (size_t i = 0; i < frames && static_cast<size_t>(start) + i < mix.dry.frames(); ++i) {
    const int64_t at = start + static_cast<int64_t>(i);
    const double cutoff = padCutoff(at);
    const float a = saws[0].next(noteHz(note + kDetuneSemitones[0]));
    const float b = saws[1].next(noteHz(note + kDetuneSemitones[1]));
    const float c = saws[2].next(noteHz(note + kDetuneSemitones[2]));
    const float env = kEnv.at(static_cast<double>(i) / kSampleRate, gate) * kLevel;
    const float l = lowL.process(a + 0.6f * b, cutoff, 0.8) * env;
    const float r = lowR.process(c + 0.6f * b, cutoff, 0.8) * env;
    const auto frame = static_cast<size_t>(at);
    mix.dry.left[frame] += l;
    mix.dry.right[frame] += r;
    mix.reverb.left[frame] += l * kReverbSend;
    mix.reverb.right[frame] += r * kReverbSend;
  }
}

void renderPads(Mix& mix) {
  Noise noise(0x9ad);
  const double gate = stepSeconds(2 * kStepsPerBar) - 0.05;
  for (int bar = 0; bar < kBars; bar += 2) {
    for (int note : chordAt(bar).pad)
      padNote(mix, kGrid.stepStart(barStep(bar)), gate, note, noise);
  }
}

// ---------------------------------------------------------------------------------------------
// Bass: saw and square through a resonant low-pass that snaps shut after each pulse, with a sine
// on the fundamental for weight.

std::vector<float> bassNote(int note, float velocity, double brightness) {
  constexpr Adsr kEnv{0.003, 0.12, 0.55, 0.05};
  constexpr double kGate = 0.13;
  Oscillator saw(Wave::Saw), square(Wave::Square), sub(Wave::Sine);
  Svf low(Svf::Mode::LowPass);
  const double hz = noteHz(note);
  return renderVoice(kEnv.length(kGate), [&](double t) {
    const double cutoff = 160.0 + (450.0 + 1100.0 * brightness) * velocity * expDecay(t, 0.07);
    const double tone = low.process(0.7f * saw.next(hz) + 0.3f * square.next(hz), cutoff, 1.6);
    return (tone + 0.5 * sub.next(hz)) * kEnv.at(t, kGate) * velocity;
  });
}

std::string_view bassPattern(Section section) {
  return section == Section::Swarm ? "XxoxXxoxXxoxXxox" : "X.x.x.x.X.x.x.x.";
}

void renderBass(Mix& mix) {
  constexpr Sends kSends{0.6f, 0.06f, 0.0f};
  for (int bar = 0; bar < kBars; ++bar) {
    if (hushed(bar)) continue;
    const Chord& chord = chordAt(bar);
    kGrid.play(bassPattern(sectionOf(bar)), barStep(bar), kStepsPerBar,
               [&](int64_t at, float velocity, int64_t step) {
                 // The last eighth of every chord jumps an octave, a push into the next one.
                 const int note = chord.bass + (step % 32 == 30 ? 12 : 0);
                 addVoice(mix, at, bassNote(note, velocity, intensity(at)), Pan(0.0f), kSends);
               });
  }
}

// ---------------------------------------------------------------------------------------------
// Percussion: sparse and low, a heartbeat more than a beat.

Drum kick() {
  return {.seconds = 0.5, .endHz = 44.0, .startHz = 134.0, .pitchFall = 0.028, .toneDecay = 0.16};
}

// A dull, roomy snare: a low tone under a band of noise.
Drum snare() {
  return {.seconds = 0.4,
          .endHz = 170.0,
          .startHz = 210.0,
          .pitchFall = 0.01,
          .toneDecay = 0.045,
          .toneGain = 0.6,
          .noiseHz = 1300.0,
          .noiseDecay = 0.09,
          .noiseGain = 1.4,
          .attack = 0.0008};
}

std::vector<float> hat(Noise& noise) {
  Svf high(Svf::Mode::HighPass);
  return renderVoice(
      0.12, [&](double t) { return high.process(noise.next(), 7500.0, 0.9) * expDecay(t, 0.022); });
}

// Struck scrap metal: four square partials at unrelated pitches, rung through a narrow band.
std::vector<float> clank() {
  constexpr std::array<double, 4> kPartials = {541.0, 797.0, 1163.0, 1597.0};
  std::array<Oscillator, 4> partials = {Oscillator(Wave::Square), Oscillator(Wave::Square, 0.3),
                                        Oscillator(Wave::Square, 0.6),
                                        Oscillator(Wave::Square, 0.15)};
  Svf band(Svf::Mode::BandPass);
  std::vector<float> out = renderVoice(0.9, [&](double t) {
    double sum = 0.0;
    for (size_t k = 0; k < partials.size(); ++k) sum += partials[k].next(kPartials[k]);
    return band.process(static_cast<float>(sum), 1900.0, 3.0) * expDecay(t, 0.14);
  });
  normalisePeak(out, 0.0);
  return out;
}

// A deep impact at the head of a section: a falling sub tone and a low rumble.
Drum boom() {
  return {.seconds = 3.5,
          .endHz = 36.0,
          .startHz = 76.0,
          .pitchFall = 0.12,
          .toneDecay = 0.9,
          .noiseMode = Svf::Mode::LowPass,
          .noiseHz = 180.0,
          .noiseDecay = 0.35,
          .noiseGain = 1.5,
          .attack = 0.004};
}

Drum tom(double hz) {
  return {.seconds = 0.7, .endHz = hz, .startHz = 1.6 * hz, .toneDecay = 0.22, .attack = 0.002};
}

std::string_view kickPattern(int bar) {
  if (hushed(bar)) return "X..x............";
  switch (sectionOf(bar)) {
    case Section::Stalk:
      return "X..x............";
    case Section::Hunt:
      return "X.......x.x.....";
    case Section::Swarm:
      return "X.....x...X.....";
    case Section::Hush:
      break;
  }
  return "X.......x.......";
}

std::string_view snarePattern(int bar) {
  const bool oddBar = bar % 2 == 1;
  switch (sectionOf(bar)) {
    case Section::Stalk:
      return bar >= 4 && oddBar ? "............x..." : "";
    case Section::Hunt:
      return oddBar ? "............X..." : "............o...";
    case Section::Swarm:
      return "............X...";
    case Section::Hush:
      break;
  }
  return !hushed(bar) && oddBar ? "............x..." : "";
}

std::string_view hatPattern(int bar) {
  if (hushed(bar) || bar < 4) return "";
  switch (sectionOf(bar)) {
    case Section::Hunt:
      return "..x...x...x...xo";
    case Section::Swarm:
      return "..x.o.x...x.o.x.";
    default:
      return "..o...o...o...o.";
  }
}

void playIfAny(std::string_view pattern, int bar, const auto& onHit) {
  if (!pattern.empty()) kGrid.play(pattern, barStep(bar), kStepsPerBar, onHit);
}

void renderDrums(Mix& mix) {
  Noise noise(0xd7u);
  const std::vector<float> kickVoice = kick().render(noise);
  for (int bar = 0; bar < kBars; ++bar) {
    const float kickLevel = hushed(bar) ? 0.6f : 0.85f;
    playIfAny(kickPattern(bar), bar, [&](int64_t at, float velocity, int64_t) {
      addVoice(mix, at, kickVoice, Pan(0.0f), {kickLevel * velocity, 0.05f, 0.0f});
    });
    playIfAny(snarePattern(bar), bar, [&](int64_t at, float velocity, int64_t) {
      addVoice(mix, at, snare().render(noise), Pan(0.1f), {0.3f * velocity, 0.4f * velocity, 0.0f});
    });
    playIfAny(hatPattern(bar), bar, [&](int64_t at, float velocity, int64_t) {
      addVoice(mix, at, hat(noise), Pan(0.35f), {0.14f * velocity, 0.05f, 0.0f});
    });
  }
}

// Accents: the clank on the off-beat before a phrase turns, booms at section heads, and a fall
// of toms in the last bar.
void renderAccents(Mix& mix) {
  Noise noise(0xb00u);
  const std::vector<float> metal = clank();
  for (int bar : {11, 15, 19, 23}) {
    addVoice(mix, kGrid.stepStart(barStep(bar) + 14), metal, Pan(-0.45f), {0.1f, 0.2f, 0.05f});
  }
  addVoice(mix, kGrid.stepStart(barStep(26) + 6), metal, Pan(0.5f), {0.05f, 0.2f, 0.05f});
  for (int bar : {0, 16}) {
    addVoice(mix, kGrid.stepStart(barStep(bar)), boom().render(noise), Pan(0.0f),
             {0.55f, 0.35f, 0.0f});
  }
  addVoice(mix, kGrid.stepStart(barStep(24)), boom().render(noise), Pan(0.0f), {0.35f, 0.3f, 0.0f});
  constexpr std::array<std::pair<int, double>, 4> kToms = {
      {{8, 98.0}, {10, 82.0}, {12, 73.0}, {14, 61.0}}};
  for (const auto& [step, hz] : kToms) {
    const float pan = 0.4f - 0.25f * static_cast<float>(step - 8) / 2.0f;
    addVoice(mix, kGrid.stepStart(barStep(31) + step), tom(hz).render(noise), Pan(pan),
             {0.35f, 0.2f, 0.0f});
  }
}

// ---------------------------------------------------------------------------------------------
// Bell: a cold FM tone (the modulator at an unrelated ratio sounds like struck metal far away),
// six notes every four bars in Hunt and Swarm, through the echo.

std::vector<float> bell(int note) {
  constexpr double kRatio = 3.53;
  Oscillator carrier(Wave::Sine), modulator(Wave::Sine);
  const double hz = noteHz(note);
  return renderVoice(4.0, [&](double t) {
    const double fm = modulator.next(hz * kRatio) * 2.2 * expDecay(t, 0.35);
    return carrier.next(hz * (1.0 + fm * 0.3)) * expDecay(t, 1.2) * rampUp(t, 0.003);
  });
}

struct BellNote {
  int step;  // within the four-bar phrase
  int note;
};
using Phrase = std::array<BellNote, 6>;
constexpr std::array<Phrase, 4> kPhrases = {{
    {{{0, 81}, {6, 77}, {12, 76}, {32, 75}, {38, 79}, {44, 74}}},  // over Dm, Eb
    {{{0, 79}, {6, 76}, {12, 72}, {32, 73}, {38, 76}, {44, 81}}},  // over C, A
    {{{0, 82}, {6, 79}, {12, 74}, {32, 79}, {38, 75}, {44, 70}}},  // over Gm, Eb
    {{{0, 81}, {6, 77}, {12, 74}, {32, 77}, {38, 74}, {44, 70}}},  // over Dm, Bb
}};
constexpr int kFirstBellBar = 8;

void renderBells(Mix& mix) {
  for (size_t p = 0; p < kPhrases.size(); ++p) {
    const int64_t phraseStep = barStep(kFirstBellBar + 4 * static_cast<int>(p));
    for (size_t n = 0; n < kPhrases[p].size(); ++n) {
      const BellNote& b = kPhrases[p][n];
      const Pan pan(n % 2 == 0 ? -0.3f : 0.3f);
      addVoice(mix, kGrid.stepStart(phraseStep + b.step), bell(b.note), pan, {0.05f, 0.1f, 0.06f});
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Wind: noise through a slowly wandering band, loudest in Hush. It runs the whole loop, so it is
// rendered as an effect over a loop of white noise and joins itself like the reverb does.

class WindBand {
 public:
  void process(float& l, float& r) {
    const double p = static_cast<double>(pos_) / static_cast<double>(kLoopFrames);
    const double swell = 0.5 + 0.5 * sine(p - 0.55);  // loudest early in Hush
    const double gain = 0.04 + 0.1 * swell * swell;
    l = static_cast<float>(shape(bandL_, dullL_, l, sine(6.0 * p)) * gain);
    r = static_cast<float>(shape(bandR_, dullR_, r, sine(6.0 * p + 0.3)) * gain);
    pos_ = (pos_ + 1) % kLoopFrames;
  }

 private:
  // A band around 300 Hz that wanders over an octave either way; the low-pass after it keeps
  // the band's skirts from reaching up into a hiss.
  static double shape(Svf& band, Svf& dull, float x, double wander) {
    return dull.process(band.process(x, 300.0 * std::pow(2.0, 1.2 * wander), 1.8), 1400.0, 0.7);
  }

  Svf bandL_{Svf::Mode::BandPass}, bandR_{Svf::Mode::BandPass};
  Svf dullL_{Svf::Mode::LowPass}, dullR_{Svf::Mode::LowPass};
  int64_t pos_ = 0;
};

void renderWind(Mix& mix) {
  Stereo wind(static_cast<size_t>(kLoopFrames));
  Noise noise(0x3147du);
  for (size_t i = 0; i < wind.frames(); ++i) {
    wind.left[i] = noise.next();
    wind.right[i] = noise.next();
  }
  WindBand band;
  processLooped(band, wind);
  mix.dry.mix(wind, 1.0f);
  mix.reverb.mix(wind, 0.5f);
}

// A rising band of noise over the last two bars, cut just before the boom on the loop's downbeat.
void renderRiser(Mix& mix) {
  const int64_t start = kGrid.stepStart(barStep(kBars - 2));
  const auto frames = static_cast<size_t>(kLoopFrames - start);
  std::vector<float> out(frames);
  Noise noise(0x415eu);
  Svf band(Svf::Mode::BandPass);
  const size_t fadeFrames = static_cast<size_t>(secondsToSamples(0.03));
  for (size_t i = 0; i < frames; ++i) {
    const double x = static_cast<double>(i) / static_cast<double>(frames);
    const double cutoff = 200.0 * std::pow(2.0, 4.0 * x);
    const double fade = std::min(1.0, static_cast<double>(frames - i) / fadeFrames);
    out[i] = static_cast<float>(band.process(noise.next(), cutoff, 2.0) * x * x * fade);
  }
  addVoice(mix, start, out, Pan(0.0f), {0.25f, 0.25f, 0.0f});
}

// ---------------------------------------------------------------------------------------------
// Master

class DcBlock {
 public:
  void process(float& l, float& r) {
    l = highL_.process(l);
    r = highR_.process(r);
  }

 private:
  static constexpr double kCutoffHz = 28.0;
  OnePole highL_{OnePole::Mode::HighPass, kCutoffHz}, highR_{OnePole::Mode::HighPass, kCutoffHz};
};

void foldAll(Mix& mix) {
  for (Stereo* s : {&mix.dry, &mix.reverb, &mix.echo}) foldTail(*s, kLoopFrames);
}

Stereo masterMix(Mix& mix) {
  constexpr int64_t kEchoSteps = 3;  // a dotted eighth
  Echo echo(kGrid.stepStart(kEchoSteps), 0.45f, 2500.0);
  processLooped(echo, mix.echo);
  mix.dry.mix(mix.echo, 1.0f);
  mix.reverb.mix(mix.echo, 0.4f);
  Reverb reverb(0.8f, 0.5f);
  processLooped(reverb, mix.reverb);
  mix.dry.mix(mix.reverb, 1.0f);
  DcBlock dc;
  processLooped(dc, mix.dry);
  return std::move(mix.dry);
}

// Gain to the target loudness, then hold the peaks; the limiter takes a little loudness off, so
// a few rounds settle both.
void level(Stereo& audio) {
  constexpr int kRounds = 4;
  for (int round = 0; round < kRounds; ++round) {
    const float gain = static_cast<float>(dbToGain(kMusicRmsDb - measure(audio).rmsDb));
    applyGain(audio.left, gain);
    applyGain(audio.right, gain);
    limitLooped(audio, kMusicCeilingDb);
  }
}

// The loop opens from silence (an attack) and closes into it (a release) over a few milliseconds.
// Its first sample is otherwise a tenth of full scale, and a player jumps to it from silence at
// the first play, and at every turn when it restarts the stream rather than joining it: a click.
// Closing both ends keeps a gapless join smooth as well. Raised-cosine edges, no corner.
void softenLoopEdges(Stereo& audio) {
  constexpr double kEdgeSeconds = 0.003;  // 2 ms is the least that stops the click
  const auto edge = static_cast<size_t>(secondsToSamples(kEdgeSeconds));
  const size_t last = audio.frames() - 1;
  for (size_t i = 0; i < edge; ++i) {
    const auto gain = static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / edge));
    for (std::vector<float>* channel : {&audio.left, &audio.right}) {
      (*channel)[i] *= gain;
      (*channel)[last - i] *= gain;
    }
  }
}

}  // namespace

Stereo renderMusic() {
  Mix mix(static_cast<size_t>(kLoopFrames + secondsToSamples(kTailSeconds)));
  renderPads(mix);
  renderBass(mix);
  renderDrums(mix);
  renderAccents(mix);
  renderBells(mix);
  foldAll(mix);
  renderWind(mix);
  renderRiser(mix);
  Stereo out = masterMix(mix);
  level(out);
  softenLoopEdges(out);
  return out;
}

}  // namespace assetgen::sounds
