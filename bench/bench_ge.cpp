// The graphics kit against its goals: the worst fight frame composed through the kit, the same
// scene drawn by SDL2's own software renderer in the same run, and a warm 30-character print.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ge.h"
#include "ge_host.h"
#include "machine_load.h"

namespace {

constexpr int kScreenW = 480, kScreenH = 272;
constexpr int kZombieW = 50, kZombieH = 64, kZombieFrames = 4, kZombies = 10;
constexpr int kShotW = 10, kShotH = 3, kShots = 70;
constexpr int kGunW = 130, kGunH = 40;
constexpr int kPrints = 20;
constexpr const char* kPrintText = "Score: 12345";                   // 12 characters
constexpr const char* kLongText = "Continue Story Mode (lvl10) OK";  // 30 characters
constexpr int kTextSize = 13;
constexpr const char* kFaceFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr double kFrameGoalUs = 250.0, kPrintGoalUs = 10.0;
constexpr double kRatioGoal = 0.4;  // of the kit's frame to SDL's software renderer's

// Straight-alpha ARGB pictures, drawn here so the bench needs nothing from data/.
using Painter = std::function<uint32_t(int x, int y)>;

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

Surface paint(int w, int h, const Painter& painter) {
  Surface surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  for (int y = 0; y < h; ++y) {
    auto* row =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < w; ++x) row[x] = painter(x, y);
  }
  return surface;
}

uint32_t argb(int a, int r, int g, int b) {
  return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 |
         static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
}

// Soft-edged ellipses, like the drawn sprites: opaque inside, blended rim, clear outside.
int ellipseAlpha(double dx, double dy) {
  const double d = std::sqrt(dx * dx + dy * dy);
  return d < 0.9 ? 255 : d < 1.0 ? static_cast<int>((1.0 - d) * 2550) : 0;
}

struct Pictures {
  Surface background = paint(kScreenW, kScreenH, [](int x, int y) {
    return argb(255, x * 255 / kScreenW, y * 255 / kScreenH, 64);
  });
  Surface zombies = paint(kZombieW * kZombieFrames, kZombieH, [](int x, int y) {
    const double dx = (x % kZombieW - kZombieW / 2.0) / (kZombieW * 0.4);
    const double dy = (y - kZombieH / 2.0) / (kZombieH * 0.48);
    return argb(ellipseAlpha(dx, dy), 90, 120 + x % kZombieW, 80);
  });
  Surface shot =
      paint(kShotW, kShotH, [](int, int y) { return argb(y == 1 ? 255 : 128, 255, 240, 80); });
  Surface gun = paint(kGunW, kGunH, [](int x, int y) {
    const bool barrel = x > kGunW / 2 && y > 15 && y < 25;
    const bool grip = x > 58 && x < 74 && y >= 20 && y < 38;
    return argb(barrel || grip ? 255 : 0, 48, 48, 52);
  });
  // Foreground along the bottom and the left, clear elsewhere, blended where they meet the scene.
  Surface mask = paint(kScreenW, kScreenH, [](int x, int y) {
    const int fromEdge = std::min(kScreenH - 1 - y, x);
    return argb(fromEdge < 40 ? 255 : fromEdge < 56 ? (56 - fromEdge) * 15 : 0, 30, 40, 30);
  });
};

// Where things stand in the frame: fixed, so both renderers draw the same scene.
struct Scene {
  std::array<SDL_Point, kZombies> zombies{};
  std::array<SDL_Point, kShots> shots{};
  std::array<float, kShots> shotAngles{};
  Scene() {
    for (int i = 0; i < kZombies; ++i) zombies[i] = {30 + i * 42, 60 + (i * 37) % 150};
    for (int i = 0; i < kShots; ++i) {
      shots[i] = {80 + (i * 53) % 390, 20 + (i * 29) % 240};
      shotAngles[i] = -60.0f + static_cast<float>((i * 7) % 120);
    }
  }
};

class KitScene {
 public:
  explicit KitScene(const Pictures& p)
      : dir_(std::filesystem::temp_directory_path() / "rotfall-bench-ge") {
    std::filesystem::create_directories(dir_);
    background_ = load("background.png", p.background.get());
    zombies_ = load("zombies.png", p.zombies.get());
    shot_ = load("shot.png", p.shot.get());
    gun_ = load("gun.png", p.gun.get());
    mask_ = load("mask.png", p.mask.get());
    font_ = geLoadIntraFont("flash0:/font/ltn8.pgf");
    geIntraFontSize(font_, kTextSize);
  }
  ~KitScene() {
    geShutdown();
    std::filesystem::remove_all(dir_);
  }

  void draw(const Scene& scene) {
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

  IntraFont* font() const { return font_; }

 private:
  Image* load(const char* name, SDL_Surface* surface) {
    const std::string file = (dir_ / name).string();
    IMG_SavePNG(surface, file.c_str());
    return geLoadImage(file.c_str());
  }

  std::filesystem::path dir_;
  Image *background_, *zombies_, *shot_, *gun_, *mask_;
  IntraFont* font_;
};

struct TextureDeleter {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using Texture = std::unique_ptr<SDL_Texture, TextureDeleter>;

// The same scene through SDL_CreateSoftwareRenderer, text as one white glyph texture per
// character tinted by colour modulation.
class SdlScene {
 public:
  explicit SdlScene(const Pictures& p)
      : target_(
            SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 32, SDL_PIXELFORMAT_ARGB8888)),
        renderer_(SDL_CreateSoftwareRenderer(target_.get())) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");  // smooth rotation, as the kit's
    background_ = texture(p.background.get(), SDL_BLENDMODE_NONE);
    zombies_ = texture(p.zombies.get(), SDL_BLENDMODE_BLEND);
    shot_ = texture(p.shot.get(), SDL_BLENDMODE_BLEND);
    gun_ = texture(p.gun.get(), SDL_BLENDMODE_BLEND);
    mask_ = texture(p.mask.get(), SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    makeGlyphs();
  }
  ~SdlScene() {
    glyphs_.clear();
    background_.reset();
    zombies_.reset();
    shot_.reset();
    gun_.reset();
    mask_.reset();
    SDL_DestroyRenderer(renderer_);
  }

  void draw(const Scene& scene) {
    SDL_RenderCopy(renderer_, background_.get(), nullptr, nullptr);
    for (int i = 0; i < kShots; ++i) {
      const SDL_Rect to{scene.shots[i].x - kShotW / 2, scene.shots[i].y - kShotH / 2, kShotW,
                        kShotH};
      SDL_RenderCopyEx(renderer_, shot_.get(), nullptr, &to, -scene.shotAngles[i], nullptr,
                       SDL_FLIP_NONE);
    }
    for (int i = 0; i < kZombies; ++i) {
      const SDL_Point z = scene.zombies[i];
      fill({z.x, z.y - 20, 32, 6}, 0, 0, 0, 0x96);
      const SDL_Rect from{(i % kZombieFrames) * kZombieW, 0, kZombieW, kZombieH};
      const SDL_Rect to{z.x, z.y, kZombieW, kZombieH};
      SDL_RenderCopy(renderer_, zombies_.get(), &from, &to);
    }
    const SDL_Rect gunAt{60 - kGunW / 2, 200 - kGunH / 2, kGunW, kGunH};
    SDL_RenderCopyEx(renderer_, gun_.get(), nullptr, &gunAt, -12.5, nullptr, SDL_FLIP_NONE);
    SDL_RenderCopy(renderer_, mask_.get(), nullptr, nullptr);
    fill({350, 10, 102, 10}, 0, 0, 0, 0x82);
    fill({351, 11, 70, 8}, 0xb7, 0, 0, 0x82);
    for (int i = 0; i < kPrints; ++i) print(5 + (i % 4) * 110, 5 + (i / 4) * 50, kPrintText);
    SDL_RenderFlush(renderer_);
  }

 private:
  struct Glyph {
    Texture texture;
    int left = 0, top = 0, w = 0, h = 0, advance = 0;
  };

  Texture texture(SDL_Surface* surface, SDL_BlendMode mode) {
    Texture t(SDL_CreateTextureFromSurface(renderer_, surface));
    SDL_SetTextureBlendMode(t.get(), mode);
    return t;
  }

  void fill(SDL_Rect rect, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    SDL_SetRenderDrawColor(renderer_, r, g, b, a);
    SDL_RenderFillRect(renderer_, &rect);
  }

  void makeGlyphs() {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0) return;
    if (FT_New_Face(library, kFaceFile, 0, &face) == 0) {
      FT_Set_Pixel_Sizes(face, 0, kTextSize);
      for (unsigned char c : std::string(kPrintText)) {
        if (glyphs_.count(c) || FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        Glyph& glyph = glyphs_[c];
        glyph = {nullptr,
                 face->glyph->bitmap_left,
                 face->glyph->bitmap_top,
                 static_cast<int>(bitmap.width),
                 static_cast<int>(bitmap.rows),
                 static_cast<int>(face->glyph->advance.x >> 6)};
        if (glyph.w == 0) continue;
        Surface s = paint(glyph.w, glyph.h, [&](int x, int y) {
          return argb(bitmap.buffer[y * bitmap.pitch + x], 255, 255, 255);
        });
        glyph.texture = texture(s.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(glyph.texture.get(), 255, 255, 255);
      }
      FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
  }

  void print(int x, int y, const char* text) {
    for (const char* c = text; *c; ++c) {
      const Glyph& glyph = glyphs_[static_cast<unsigned char>(*c)];
      if (glyph.texture) {
        const SDL_Rect to{x + glyph.left, y + kTextSize - glyph.top, glyph.w, glyph.h};
        SDL_RenderCopy(renderer_, glyph.texture.get(), nullptr, &to);
      }
      x += glyph.advance;
    }
  }

  Surface target_;
  SDL_Renderer* renderer_;
  Texture background_, zombies_, shot_, gun_, mask_;
  std::map<unsigned char, Glyph> glyphs_;
};

const Pictures& pictures() {
  static const Pictures instance;
  return instance;
}

void BM_KitFightFrame(benchmark::State& state) {
  KitScene kit(pictures());
  const Scene scene;
  kit.draw(scene);  // glyphs rendered once, as after the game's first frame
  for (auto _ : state) kit.draw(scene);
}

void BM_SdlSoftwareFightFrame(benchmark::State& state) {
  SdlScene sdl(pictures());
  const Scene scene;
  for (auto _ : state) sdl.draw(scene);
}

void BM_KitPrint30(benchmark::State& state) {
  KitScene kit(pictures());
  geIntraFontPrintScreen(5, 100, kit.font(), kLongText, 0xffffffff);
  for (auto _ : state) geIntraFontPrintScreen(5, 100, kit.font(), kLongText, 0xffffffff);
}

constexpr int kRepetitions = 15;
BENCHMARK(BM_KitFightFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SdlSoftwareFightFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_KitPrint30)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

// Keeps the medians of each benchmark so the verdict can be printed after the table. The verdict
// reads processor time: on a shared machine the wall clock also counts time spent waiting for a
// core, and the goals are for one core.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  struct Medians {
    double realUs = 0;
    double cpuUs = 0;
  };
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.aggregate_name == "median") {
        medians[run.run_name.function_name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, Medians> medians;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const auto& m = reporter.medians;
  if (!m.count("BM_KitFightFrame") || !m.count("BM_SdlSoftwareFightFrame") ||
      !m.count("BM_KitPrint30")) {
    return 0;  // a filtered run: no verdict
  }
  const auto kit = m.at("BM_KitFightFrame"), sdl = m.at("BM_SdlSoftwareFightFrame");
  const auto print = m.at("BM_KitPrint30");
  const bool frameOk = kit.cpuUs <= kFrameGoalUs && kit.cpuUs <= kRatioGoal * sdl.cpuUs;
  const bool printOk = print.cpuUs <= kPrintGoalUs;
  std::printf("\nmachine: %s", bench::machineLoad().c_str());
  std::printf(
      "\nfight frame, median processor time: kit %.1f us, SDL software renderer %.1f us, "
      "kit / SDL = %.2f (goal <= %.0f us and <= %.1f): %s\n",
      kit.cpuUs, sdl.cpuUs, kit.cpuUs / sdl.cpuUs, kFrameGoalUs, kRatioGoal,
      frameOk ? "met" : "MISSED");
  std::printf("  (wall clock: kit %.1f us, SDL %.1f us)\n", kit.realUs, sdl.realUs);
  std::printf("30-character print at size 13, after the first: %.2f us (goal <= %.0f us): %s\n",
              print.cpuUs, kPrintGoalUs, printOk ? "met" : "MISSED");
  return frameOk && printOk ? 0 : 1;
}
