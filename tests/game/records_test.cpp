// The records the start-up builds: a gun from its figures, a zombie kind from its sheet.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "armes.h"
#include "game_support.h"
#include "zombies.h"

namespace {

using gametest::TempDataDir;

// BMP fields are little-endian, so the low byte is written first, and put32 writes its low half
// first for the same reason.
void put16(std::ofstream& out, uint16_t v) {
  out.put(char(v & 0xff)).put(char(v >> 8));
}
void put32(std::ofstream& out, uint32_t v) {
  put16(out, uint16_t(v & 0xffff));
  put16(out, uint16_t(v >> 16));
}

// A grey 24-bit BMP of the given size, the simplest file the image loader reads.
std::string writeBmp(const TempDataDir& dir, const std::string& name, int width, int height) {
  // Each BMP row is padded up to a multiple of 4 bytes; a width of 31 gives 93 bytes, padded to
  // 96.
  const uint32_t rowBytes = (uint32_t(width) * 3 + 3) / 4 * 4;
  const uint32_t pixelBytes = rowBytes * uint32_t(height);
  std::ofstream out(dir / name, std::ios::binary);
  // The header holds the file size (54 + pixel bytes), a reserved zero, the pixel offset 54, the
  // 40-byte info header, width, height, one plane and 24 bits per pixel.
  out.put('B').put('M');
  put32(out, 54 + pixelBytes);
  put32(out, 0);
  put32(out, 54);
  put32(out, 40);
  put32(out, uint32_t(width));
  put32(out, uint32_t(height));
  put16(out, 1);
  put16(out, 24);
  // Compression, image size, both resolutions and both colour counts are all zero.
  for (int i = 0; i < 6; ++i) put32(out, 0);
  // Every pixel byte is 0x80, which makes each channel mid grey.
  out << std::string(pixelBytes, '\x80');
  return (dir / name).string();
}

TEST(InitWeapon, KeepsEachFigureInItsFieldWithAFullMagazine) {
  TempDataDir dir;
  const std::string sprite = writeBmp(dir, "gun.bmp", 31, 17);
  // Every figure is distinct, so each check below shows which argument reached which field.
  const Weapon w = initWeapon("Uzi", sprite.c_str(), 25, 2, 110, 20, 59, 6, 1.25f);
  EXPECT_STREQ(w.name, "Uzi");
  EXPECT_EQ(w.magazineSize, 25);
  EXPECT_EQ(w.roundsFired, 0);
  EXPECT_EQ(w.fireMode, 2);
  EXPECT_EQ(w.reloadFrames, 110);
  EXPECT_EQ(w.cadenceCounter, 0);
  EXPECT_EQ(w.damage, 20);
  EXPECT_EQ(w.muzzleDistance, 59);
  EXPECT_EQ(w.muzzleAngle, 6);
  EXPECT_FLOAT_EQ(w.recoil, 1.25f);
  ASSERT_NE(w.image, nullptr);
  EXPECT_EQ(w.image->width, 31);
  EXPECT_EQ(w.image->height, 17);
  geFreeImage(w.image);
}

TEST(CreerImageZombi, FrameWidthIsTheSheetWidthDividedDown) {
  TempDataDir dir;
  struct Case {
    int frames;
    int expectedWidth;
  };
  // The frame width is the integer quotient of the sheet width: 600 / 12 = 50, 600 / 13 = 46 with
  // the remainder dropped, and 600 / 1 = 600.
  for (const Case c : {Case{12, 50}, Case{13, 46}, Case{1, 600}}) {
    const std::string sheet = writeBmp(dir, "sheet.bmp", 600, 70);
    const ZombieKind kind = creerImageZombi(geLoadImage(sheet.c_str()), c.frames, 160);
    EXPECT_EQ(kind.frameCount, c.frames);
    EXPECT_EQ(kind.frameWidth, c.expectedWidth) << c.frames << " frames";
    EXPECT_EQ(kind.frameHeight, 70);
    EXPECT_EQ(kind.health, 160);
    // The kind holds the loaded sheet, so the test frees it on each pass.
    geFreeImage(kind.image);
  }
}

}  // namespace
