/*
 * Supplies the fixture's bodies and the helpers the graphics tests share. Each test installs the
 * recording runtime before the kit starts and removes it after the kit shuts down. A picture
 * reaches the kit by being copied into an ARGB8888 SDL surface, saved as a PNG in the test's own
 * folder, and loaded back from that file. The drawn frame is then read back pixel by pixel, either
 * against a whole expected frame or channel by channel within one step.
 */
#include "ge_fixture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>

namespace getest {

void GeTest::SetUp() {
  // The runtime goes in first so that geInit already finds the recording host.
  rt::install(&runtime);
  geInit();
}

void GeTest::TearDown() {
  // This is the reverse of SetUp, so the kit shuts down while its host is still installed.
  geShutdown();
  rt::install(nullptr);
}

SDL_Surface* surfaceOf(const Picture& picture) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, picture.width, picture.height, 32,
                                                        SDL_PIXELFORMAT_ARGB8888);
  // Rows are copied one at a time because the surface pitch can be wider than width * 4 bytes,
  // while a Picture's rows are packed with no gap.
  for (int y = 0; y < picture.height; ++y) {
    std::memcpy(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch,
                picture.pixels.data() + y * picture.width, picture.width * sizeof(uint32_t));
  }
  return surface;
}

std::string GeTest::writePng(const std::string& name, const Picture& picture) const {
  SDL_Surface* surface = surfaceOf(picture);
  const std::string file = path(name);
  EXPECT_EQ(IMG_SavePNG(surface, file.c_str()), 0) << SDL_GetError();
  SDL_FreeSurface(surface);
  return file;
}

std::string GeTest::writeBytes(const std::string& name, const std::string& bytes) const {
  dir_.write(name, bytes);
  return path(name);
}

Image* GeTest::load(const Picture& picture) {
  // The counter lasts for the whole test run, so every call writes a new file: picture0.png, then
  // picture1.png, and so on.
  static int serial = 0;
  return geLoadImage(writePng("picture" + std::to_string(serial++) + ".png", picture).c_str());
}

uint32_t GeTest::pixel(int x, int y) {
  // The frame is row-major and kScreenWidth pixels wide, so x and y must lie on the screen.
  return geFramePixels()[y * rt::kScreenWidth + x];
}

void GeTest::clearTo(uint32_t color) {
  geClearColor(color);
  geClearScreen();
}

void GeTest::expectFrame(const std::function<uint32_t(int x, int y)>& expected) {
  for (int y = 0; y < rt::kScreenHeight; ++y) {
    for (int x = 0; x < rt::kScreenWidth; ++x) {
      // Only the first differing pixel is reported, and the check stops there instead of failing
      // once per pixel.
      if (pixel(x, y) != expected(x, y)) {
        ADD_FAILURE() << "pixel " << x << "," << y << std::hex << " is 0x" << pixel(x, y)
                      << ", expected 0x" << expected(x, y);
        return;
      }
    }
  }
}

Picture pictureOf(int width, int height, uint32_t (*colourAt)(int x, int y)) {
  Picture picture{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) picture.pixels.push_back(colourAt(x, y));
  }
  return picture;
}

uint32_t abgr(uint32_t argb) {
  // Red and blue trade places while alpha and green stay put, so 0x80ff0000 becomes 0x800000ff.
  return (argb & 0xff00ff00) | ((argb >> 16) & 0xff) | ((argb & 0xff) << 16);
}

::testing::AssertionResult near(uint32_t actual, uint32_t expected) {
  // All four bytes are checked, alpha included. For example, 0xff80007f passes against 0xff7f0080,
  // but any channel two steps off fails.
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = (actual >> shift) & 0xff;
    const int e = (expected >> shift) & 0xff;
    if (std::abs(a - e) > 1) {
      return ::testing::AssertionFailure()
             << std::hex << "0x" << actual << " is not within one step of 0x" << expected;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace getest
