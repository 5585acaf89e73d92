// The sound half of the generator: renders the music loop and the shot, writes them under
// Sounds/, and prints their levels so a change that upsets the balance shows at once.
#include <cstdio>

#include "assetgen.h"
#include "synth_files.h"
#include "synth_sounds.h"

namespace assetgen {

namespace {

// The top of the 128-192 range: the pads and reverb tails are soft detail that coarser steps
// smear; measured here, 160 kbit/s also took 0.45 dB off the level, 192 takes 0.27 dB.
constexpr int kMusicKbps = 192;

void report(const char* name, const synth::Levels& levels, size_t frames) {
  std::printf("%-18s %6.2f s  peak %6.2f dBFS  RMS %6.2f dBFS\n", name,
              static_cast<double>(frames) / synth::kSampleRate, levels.peakDb, levels.rmsDb);
}

}  // namespace

void generateSounds(const std::filesystem::path& outDir) {
  const synth::Stereo music = sounds::renderMusic();
  report("Sounds/music.mp3", synth::measure(music), music.frames());
  synth::writeMp3(outDir / "Sounds" / "music.mp3", music, kMusicKbps);

  const std::vector<float> shot = sounds::renderShot();
  report("Sounds/tir.wav", synth::measure(shot), shot.size());
  synth::writeWav(outDir / "Sounds" / "tir.wav", shot);
}

}  // namespace assetgen
