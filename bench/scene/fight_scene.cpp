/*
 * Draws the benchmarks' pictures in code as ARGB surfaces, fixes where every sprite stands, and
 * loads the pictures into the graphics kit through PNG files in a temporary folder so KitScene can
 * compose the frame with kit calls. It also drives the benchmark library: registerBenchmark sets
 * units and repetitions, and runBenchmarks adds random interleaving and runs everything through
 * MedianReporter, which keeps each benchmark's median times by name and drops the debug-build
 * warning. pictures() is built once and shared by every renderer that draws the scene.
 */
#include "fight_scene.h"
#include "machine_load.h"

#include <SDL_image.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

#include <algorithm>
#include <cmath>

#include "ge_host.h"

namespace benchscene {

namespace {

// Soft-edged ellipses, like the drawn sprites: opaque inside, blended rim, clear outside.
int ellipseAlpha(double dx, double dy) {
  // d is the distance in radii: inside 0.9 opaque, then a ramp to clear, e.g. d = 0.95 gives alpha
  // 127.
  const double d = std::sqrt(dx * dx + dy * dy);
  return d < 0.9 ? 255 : d < 1.0 ? static_cast<int>((1.0 - d) * 2550) : 0;
}

}  // namespace

Surface paint(int w, int h, const Painter& painter) {
  // Rows are stepped by pitch, which may exceed w * 4 bytes.
  Surface surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  for (int y = 0; y < h; ++y) {
    auto* row =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < w; ++x) row[x] = painter(x, y);
  }
  return surface;
}

// Packs 0xAARRGGBB; each channel must be 0 to 255, or it spills into the next.
uint32_t argb(int a, int r, int g, int b) {
  return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 |
         static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
}

Pictures::Pictures()
    : background(paint(
          kScreenW, kScreenH,
          [](int x, int y) { return argb(255, x * 255 / kScreenW, y * 255 / kScreenH, 64); })),
      zombies(paint(kZombieW * kZombieFrames, kZombieH,
                    [](int x, int y) {
                      // Every frame of the sheet repeats the same ellipse, 20 pixels wide each
                      // side of the centre and about 31 high.
                      const double dx = (x % kZombieW - kZombieW / 2.0) / (kZombieW * 0.4);
                      const double dy = (y - kZombieH / 2.0) / (kZombieH * 0.48);
                      return argb(ellipseAlpha(dx, dy), 90, 120 + x % kZombieW, 80);
                    })),
      shot(
          paint(kShotW, kShotH, [](int, int y) { return argb(y == 1 ? 255 : 128, 255, 240, 80); })),
      gun(paint(kGunW, kGunH,
                [](int x, int y) {
                  const bool barrel = x > kGunW / 2 && y > 15 && y < 25;
                  const bool grip = x > 58 && x < 74 && y >= 20 && y < 38;
                  return argb(barrel || grip ? 255 : 0, 48, 48, 52);
                })),
      // Foreground along the bottom and the left, clear elsewhere, blended where they meet.
      mask(paint(
          kScreenW, kScreenH,
          [](int x, int y) {
            // fromEdge is the distance to the bottom or the left edge: under 40 opaque, then
            // fading, e.g. 50 gives alpha 90.
            const int fromEdge = std::min(kScreenH - 1 - y, x);
            return argb(fromEdge < 40 ? 255 : fromEdge < 56 ? (56 - fromEdge) * 15 : 0, 30, 40, 30);
          })),
      // Round-shaped pieces with a clear gap at their right, like the gauge sheet.
      magazine(paint(kMagazineW, kMagazineH, [](int x, int y) {
        // In each 16 pixels, 12 are opaque and 4 are clear; green rises 5 per row.
        return argb(x % 16 < 12 ? 255 : 0, 200, 160 + y * 5, 60);
      })) {}

const Pictures& pictures() {
  // A function-local static: built on the first call, then the same instance for the whole run.
  static const Pictures instance;
  return instance;
}

Scene::Scene() {
  // Zombies 42 pixels apart from x = 30; zombie 5 stands at (240, 95).
  for (int i = 0; i < kZombies; ++i) zombies[i] = {30 + i * 42, 60 + (i * 37) % 150};
  for (int i = 0; i < kShots; ++i) {
    shots[i] = {80 + (i * 53) % 390, 20 + (i * 29) % 240};
    // Angles run from -60 to 59 degrees: shot 10 sits at (220, 70), turned 10.
    shotAngles[i] = -60.0f + static_cast<float>((i * 7) % 120);
  }
}

KitScene::KitScene(const Pictures& p)
    : dir_(std::filesystem::temp_directory_path() / "rotfall-bench-scene") {
  std::filesystem::create_directories(dir_);
  background_ = load("background.png", p.background.get());
  zombies_ = load("zombies.png", p.zombies.get());
  shot_ = load("shot.png", p.shot.get());
  gun_ = load("gun.png", p.gun.get());
  mask_ = load("mask.png", p.mask.get());
  magazine_ = load("magazine.png", p.magazine.get());
  font_ = geLoadIntraFont("flash0:/font/ltn8.pgf");
  geIntraFontSize(font_, kTextSize);
}

KitScene::~KitScene() {
  geShutdown();
  std::filesystem::remove_all(dir_);
}

void KitScene::draw(const Scene& scene) {
  geDrawImage(0, 0, background_);
  for (int i = 0; i < kShots; ++i) {
    geDrawImageRotated(scene.shots[i].x, scene.shots[i].y, shot_, 1, scene.shotAngles[i]);
  }
  for (int i = 0; i < kZombies; ++i) {
    const SDL_Point z = scene.zombies[i];
    geFillRectScreen(z.x, z.y - 20, 32, 6, 0x96000000);
    geBlitImage(z.x, z.y, zombies_, (i % kZombieFrames) * kZombieW, 0, kZombieW, kZombieH, 1);
  }
  geDrawImageRotated(60, 200, gun_, 1, 12.5f);
  geDrawImage(0, 0, mask_);
  geFillRectScreen(350, 10, 102, 10, 0x82000000);
  geFillRectScreen(351, 11, 70, 8, 0x820000b7);
  for (int i = 0; i < kPrints; ++i)
    geIntraFontPrintScreen(5 + (i % 4) * 110, 5 + (i / 4) * 50, font_, kPrintText, 0xffffffff);
}

// Saves the surface as a PNG and loads it back, so the kit reads its images from files.
Image* KitScene::load(const char* name, SDL_Surface* surface) {
  const std::string file = (dir_ / name).string();
  IMG_SavePNG(surface, file.c_str());
  return geLoadImage(file.c_str());
}

MedianReporter::MedianReporter()
    : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

// Debian's benchmark library is built without NDEBUG and warns about it before every run. Its
// asserts sit outside the timed loops, so the figures stand; the warning only repeats noise.
bool MedianReporter::ReportContext(const Context& context) {
  constexpr std::string_view kDebugWarning = "***WARNING*** Library was built as DEBUG";
  std::ostringstream text;
  std::ostream& errors = GetErrorStream();
  // The base class writes its context into text while the real error stream is kept aside.
  SetErrorStream(&text);
  const bool ok = ConsoleReporter::ReportContext(context);
  // Restored first, so the kept lines go to the real stream.
  SetErrorStream(&errors);
  std::istringstream lines(text.str());
  for (std::string line; std::getline(lines, line);)
    if (!line.starts_with(kDebugWarning)) errors << line << '\n';
  return ok;
}

void MedianReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    // Only median aggregates are kept, by the benchmark's name without the aggregate suffix; the
    // base class still prints every row.
    if (run.aggregate_name == "median") {
      medians[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
    }
  }
  ConsoleReporter::ReportRuns(runs);
}

void BM_KitFightFrame(benchmark::State& state) {
  KitScene kit(pictures());
  const Scene scene;
  kit.draw(scene);  // glyphs rendered once, as after the game's first frame
  for (auto _ : state) kit.draw(scene);
}

void registerBenchmark(const char* name, void (*fn)(benchmark::State&)) {
  constexpr int kRepetitions = 15;
  benchmark::RegisterBenchmark(name, fn)
      ->Unit(benchmark::kMicrosecond)
      ->Repetitions(kRepetitions)
      ->ReportAggregatesOnly(true);
}

std::map<std::string, MedianReporter::Medians> runBenchmarks(int argc, char** argv) {
  // The repetitions of the benchmarks take turns in random order, so a burst of load on the shared
  // machine slows both sides of a ratio alike. Flags given on the command line come after and win.
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> args(argv, argv + argc);
  // Inserted right after the program name, so a flag given on the command line comes later and
  // overrides it.
  args.insert(args.begin() + 1, interleave);
  // The count leaves out the terminating null pointer pushed next.
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("\nmachine: %s", bench::machineLoad().c_str());
  return reporter.medians;
}

}  // namespace benchscene
