// The worst fight frame's pictures and layout, shared by the benchmarks: drawn here so the
// benchmarks need nothing from data/, composed through the graphics kit by KitScene.
#pragma once

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ge.h"

namespace benchscene {

constexpr int kScreenW = 480, kScreenH = 272;
constexpr int kZombieW = 50, kZombieH = 64, kZombieFrames = 4, kZombies = 10;
constexpr int kShotW = 10, kShotH = 3, kShots = 70;
constexpr int kGunW = 130, kGunH = 40;
constexpr int kMagazineW = 92, kMagazineH = 11;
constexpr int kPrints = 20;
constexpr const char* kPrintText = "Score: 12345";  // 12 characters
constexpr int kTextSize = 13;

// Straight-alpha ARGB pictures.
using Painter = std::function<uint32_t(int x, int y)>;

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

Surface paint(int w, int h, const Painter& painter);
uint32_t argb(int a, int r, int g, int b);

struct Pictures {
  Surface background, zombies, shot, gun, mask, magazine;
  Pictures();
};

// Built once for the whole run.
const Pictures& pictures();

// Where things stand in the frame: fixed, so every renderer draws the same scene.
struct Scene {
  std::array<SDL_Point, kZombies> zombies{};
  std::array<SDL_Point, kShots> shots{};
  std::array<float, kShots> shotAngles{};
  Scene();
};

// The pictures loaded into the graphics kit, and the scene composed through it.
class KitScene {
 public:
  explicit KitScene(const Pictures& p);
  ~KitScene();
  KitScene(const KitScene&) = delete;
  KitScene& operator=(const KitScene&) = delete;

  void draw(const Scene& scene);

  IntraFont* font() const { return font_; }
  Image* background() const { return background_; }
  Image* zombies() const { return zombies_; }
  Image* shot() const { return shot_; }
  Image* gun() const { return gun_; }
  Image* mask() const { return mask_; }
  Image* magazine() const { return magazine_; }

 private:
  Image* load(const char* name, SDL_Surface* surface);

  std::filesystem::path dir_;
  Image *background_, *zombies_, *shot_, *gun_, *mask_, *magazine_;
  IntraFont* font_;
};

// Keeps the medians of each benchmark so the verdict can be printed after the table. Verdicts
// read processor time: on a shared machine the wall clock also counts time spent waiting for a
// core, and the goals are for one core.
// Colours only on a terminal, so a log or a pipe gets plain text.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  struct Medians {
    double realUs = 0;
    double cpuUs = 0;
  };
  MedianReporter();
  bool ReportContext(const Context& context) override;
  void ReportRuns(const std::vector<Run>& runs) override;
  std::map<std::string, Medians> medians;
};

// The bare composition of the scene through the kit, its glyphs already rendered: the yardstick
// of both benchmark programs.
void BM_KitFightFrame(benchmark::State& state);

// Registers fn as name: microseconds, 15 repetitions, only the aggregates reported.
void registerBenchmark(const char* name, void (*fn)(benchmark::State&));

// Runs the registered benchmarks (as the command line filters them) and gives their medians by
// name.
std::map<std::string, MedianReporter::Medians> runBenchmarks(int argc, char** argv);

}  // namespace benchscene
