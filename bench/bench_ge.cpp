// The graphics kit against its goals: the worst fight frame composed through the kit, the same
// scene drawn by SDL2's own software renderer in the same run, and a warm 30-character print.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <map>
#include <string>

#include "fight_scene.h"
#include "ge.h"
#include "summary.h"

namespace {

using namespace benchscene;

// Thirty characters, so the print benchmark times a line more than twice as long as the
// twelve-character score prints of the fight frame.
constexpr const char* kLongText = "Continue Story Mode (lvl10) OK";  // 30 characters
constexpr const char* kFaceFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Goals in microseconds of median processor time: one fight frame through the kit, and one warm
// 30-character print.
constexpr double kFrameGoalUs = 250.0, kPrintGoalUs = 10.0;
constexpr double kRatioGoal = 0.4;  // of the kit's frame to SDL's software renderer's

// Lets a Texture unique_ptr destroy its SDL texture on release or reset.
struct TextureDeleter {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using Texture = std::unique_ptr<SDL_Texture, TextureDeleter>;

// The same scene through SDL_CreateSoftwareRenderer, text as one white glyph texture per
// character tinted by colour modulation.
class SdlScene {
 public:
  // target_ is declared before renderer_, so it is built first and the software renderer is handed
  // an existing ARGB surface to draw into.
  explicit SdlScene(const Pictures& p)
      : target_(
            SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 32, SDL_PIXELFORMAT_ARGB8888)),
        renderer_(SDL_CreateSoftwareRenderer(target_.get())) {
    // Set before any texture exists, because SDL reads the scale-quality hint when each texture is
    // created.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");  // smooth rotation, as the kit's
    background_ = texture(p.background.get(), SDL_BLENDMODE_NONE);
    zombies_ = texture(p.zombies.get(), SDL_BLENDMODE_BLEND);
    shot_ = texture(p.shot.get(), SDL_BLENDMODE_BLEND);
    gun_ = texture(p.gun.get(), SDL_BLENDMODE_BLEND);
    mask_ = texture(p.mask.get(), SDL_BLENDMODE_BLEND);
    // Applies to fill() only: its translucent rectangles blend over the picture instead of
    // replacing it.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    makeGlyphs();
  }
  // The glyph and picture textures belong to renderer_, so they are freed before it; target_ is
  // released after this body, as the last member destroyed.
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
      // The scene point is the shot's centre: a 10x3 shot at (100, 50) fills from (95, 49).
      const SDL_Rect to{scene.shots[i].x - kShotW / 2, scene.shots[i].y - kShotH / 2, kShotW,
                        kShotH};
      // SDL turns clockwise by the given degrees; the angle is the negative of what KitScene::draw
      // hands the kit.
      SDL_RenderCopyEx(renderer_, shot_.get(), nullptr, &to, -scene.shotAngles[i], nullptr,
                       SDL_FLIP_NONE);
    }
    for (int i = 0; i < kZombies; ++i) {
      const SDL_Point z = scene.zombies[i];
      // A dark translucent bar 20 pixels above each zombie, with the same alpha as the kit's fill.
      fill({z.x, z.y - 20, 32, 6}, 0, 0, 0, 0x96);
      // Zombie i takes frame i % 4 of the sheet, e.g. zombie 6 takes columns 100 to 149.
      const SDL_Rect from{(i % kZombieFrames) * kZombieW, 0, kZombieW, kZombieH};
      const SDL_Rect to{z.x, z.y, kZombieW, kZombieH};
      SDL_RenderCopy(renderer_, zombies_.get(), &from, &to);
    }
    // Centred on (60, 200) like the shots: the 130x40 gun's corner is at (-5, 180).
    const SDL_Rect gunAt{60 - kGunW / 2, 200 - kGunH / 2, kGunW, kGunH};
    SDL_RenderCopyEx(renderer_, gun_.get(), nullptr, &gunAt, -12.5, nullptr, SDL_FLIP_NONE);
    SDL_RenderCopy(renderer_, mask_.get(), nullptr, nullptr);
    // The gauge: a dark frame and, one pixel inside it, a 70-pixel red fill, with the kit's
    // colours.
    fill({350, 10, 102, 10}, 0, 0, 0, 0x82);
    fill({351, 11, 70, 8}, 0xb7, 0, 0, 0x82);
    // Twenty prints in a grid four wide, 110 pixels apart across and 50 down: print 5 lands at
    // (115, 55).
    for (int i = 0; i < kPrints; ++i) print(5 + (i % 4) * 110, 5 + (i / 4) * 50, kPrintText);
    // Runs any batched draw commands now, so the timed loop includes the drawing itself.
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
    // If FreeType or the face file fails, glyphs_ stays empty and draw() shows no text.
    if (FT_Init_FreeType(&library) != 0) return;
    if (FT_New_Face(library, kFaceFile, 0, &face) == 0) {
      FT_Set_Pixel_Sizes(face, 0, kTextSize);
      // Only the characters of kPrintText are rendered; a repeated character is rendered once.
      for (unsigned char c : std::string(kPrintText)) {
        if (glyphs_.count(c) || FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        Glyph& glyph = glyphs_[c];
        // The advance is in 26.6 fixed point, so shifting by six gives whole pixels: 448 becomes
        // 7.
        glyph = {nullptr,
                 face->glyph->bitmap_left,
                 face->glyph->bitmap_top,
                 static_cast<int>(bitmap.width),
                 static_cast<int>(bitmap.rows),
                 static_cast<int>(face->glyph->advance.x >> 6)};
        // A character with an empty bitmap, such as the space, keeps its advance but gets no
        // texture.
        if (glyph.w == 0) continue;
        Surface s = paint(glyph.w, glyph.h, [&](int x, int y) {
          // Coverage becomes alpha over white; rows step by the bitmap's pitch, which can be wider
          // than its width.
          return argb(bitmap.buffer[y * bitmap.pitch + x], 255, 255, 255);
        });
        glyph.texture = texture(s.get(), SDL_BLENDMODE_BLEND);
        // The tint, white as the kit's 0xffffffff prints.
        SDL_SetTextureColorMod(glyph.texture.get(), 255, 255, 255);
      }
      FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
  }

  void print(int x, int y, const char* text) {
    for (const char* c = text; *c; ++c) {
      // operator[] adds an empty Glyph for a character never rendered: nothing is drawn and x does
      // not move.
      const Glyph& glyph = glyphs_[static_cast<unsigned char>(*c)];
      if (glyph.texture) {
        // Puts the baseline kTextSize below y: a glyph whose top is 9 starts 4 pixels below y.
        const SDL_Rect to{x + glyph.left, y + kTextSize - glyph.top, glyph.w, glyph.h};
        SDL_RenderCopy(renderer_, glyph.texture.get(), nullptr, &to);
      }
      x += glyph.advance;
    }
  }

  Surface target_;
  // Owned here and destroyed in the destructor.
  SDL_Renderer* renderer_;
  Texture background_, zombies_, shot_, gun_, mask_;
  // Keyed by byte, filled once by makeGlyphs, read by print.
  std::map<unsigned char, Glyph> glyphs_;
};

void BM_SdlSoftwareFightFrame(benchmark::State& state) {
  SdlScene sdl(pictures());
  const Scene scene;
  for (auto _ : state) sdl.draw(scene);
}

void BM_KitPrint30(benchmark::State& state) {
  KitScene kit(pictures());
  // One untimed print first, so the loop times warm prints only, as the summary line says.
  geIntraFontPrintScreen(5, 100, kit.font(), kLongText, 0xffffffff);
  for (auto _ : state) geIntraFontPrintScreen(5, 100, kit.font(), kLongText, 0xffffffff);
}

}  // namespace

int main(int argc, char** argv) {
  registerBenchmark("BM_KitFightFrame", BM_KitFightFrame);
  registerBenchmark("BM_SdlSoftwareFightFrame", BM_SdlSoftwareFightFrame);
  registerBenchmark("BM_KitPrint30", BM_KitPrint30);
  const auto m = runBenchmarks(argc, argv);
  // Each verdict needs all three medians; a run filtered by the command line only prints its
  // table.
  if (!m.count("BM_KitFightFrame") || !m.count("BM_SdlSoftwareFightFrame") ||
      !m.count("BM_KitPrint30")) {
    return 0;  // a filtered run: no verdict
  }
  const auto kit = m.at("BM_KitFightFrame"), sdl = m.at("BM_SdlSoftwareFightFrame");
  const auto print = m.at("BM_KitPrint30");
  // Both limits must hold: if SDL takes 700 us, 0.4 of that is 280, so the 250 us limit binds.
  const bool frameOk = kit.cpuUs <= kFrameGoalUs && kit.cpuUs <= kRatioGoal * sdl.cpuUs;
  const bool printOk = print.cpuUs <= kPrintGoalUs;
  std::printf(
      "\nfight frame, median processor time: kit %.1f us, SDL software renderer %.1f us, "
      "kit / SDL = %.2f (goal <= %.0f us and <= %.1f): %s\n",
      kit.cpuUs, sdl.cpuUs, kit.cpuUs / sdl.cpuUs, kFrameGoalUs, kRatioGoal,
      frameOk ? "met" : "MISSED");
  std::printf("  (wall clock: kit %.1f us, SDL %.1f us)\n", kit.realUs, sdl.realUs);
  std::printf("30-character print at size 13, after the first: %.2f us (goal <= %.0f us): %s\n",
              print.cpuUs, kPrintGoalUs, printOk ? "met" : "MISSED");
  bench::addRow("worst fight frame, kit / SDL2 software renderer",
                bench::format("%.1f / %.1f us = %.2f", kit.cpuUs, sdl.cpuUs, kit.cpuUs / sdl.cpuUs),
                bench::format("<= %.0f us, <= %.1f", kFrameGoalUs, kRatioGoal), frameOk);
  bench::addRow("30-character print", bench::format("%.2f us", print.cpuUs),
                bench::format("<= %.0f us", kPrintGoalUs), printOk);
  // A nonzero status when either goal is missed.
  return frameOk && printOk ? 0 : 1;
}
