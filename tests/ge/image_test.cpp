// Loading images of every format, the placeholder for files that cannot be used, and blits.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>

#include "ge_fixture.h"

namespace getest {
namespace {

constexpr uint32_t kOpaqueBlack = 0xff000000;
constexpr uint32_t kMagenta = 0xffff00ff;

uint32_t solid(int, int) {
  return 0xff3366cc;
}

// A colour that tells where in the picture a pixel came from.
uint32_t byPosition(int x, int y) {
  return 0xff000000u | static_cast<uint32_t>(x + 1) << 16 | static_cast<uint32_t>(y + 1) << 8 |
         0x55;
}

std::string tgaBytes(const Picture& picture) {
  constexpr uint8_t kTrueColour = 2, kDepth = 32, kTopLeftWithAlpha = 0x28;
  std::string bytes(18, '\0');
  bytes[2] = kTrueColour;
  bytes[12] = static_cast<char>(picture.width & 0xff);
  bytes[13] = static_cast<char>(picture.width >> 8);
  bytes[14] = static_cast<char>(picture.height & 0xff);
  bytes[15] = static_cast<char>(picture.height >> 8);
  bytes[16] = kDepth;
  bytes[17] = kTopLeftWithAlpha;
  for (uint32_t argb : picture.pixels) {
    for (int shift : {0, 8, 16, 24}) bytes += static_cast<char>((argb >> shift) & 0xff);
  }
  return bytes;
}

void putBe(std::string& bytes, uint32_t value, int size) {
  for (int i = size - 1; i >= 0; --i) bytes += static_cast<char>(value >> (8 * i) & 0xff);
}
void putLe(std::string& bytes, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xff);
}

uint32_t crc32(std::string_view bytes) {
  uint32_t crc = 0xffffffff;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ 0xedb88320 : crc >> 1;
  }
  return ~crc;
}

// Headers alone, each whole and valid as far as it goes, claiming width x height pixels: a decoder
// given one sets aside the memory for them before it finds there is no pixel data.
std::string pngClaiming(uint32_t width, uint32_t height) {
  std::string chunk = "IHDR";
  putBe(chunk, width, 4);
  putBe(chunk, height, 4);
  chunk += std::string{8, 6, 0, 0, 0};  // 8-bit RGBA, no interlace
  std::string bytes = "\x89PNG\r\n\x1a\n";
  putBe(bytes, 13, 4);
  bytes += chunk;
  putBe(bytes, crc32(chunk), 4);
  return bytes;
}

std::string jpegClaiming(uint16_t width, uint16_t height) {
  std::string bytes = "\xff\xd8\xff\xe0";  // SOI, then an APP0 segment to walk past
  putBe(bytes, 16, 2);
  bytes += std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14);
  bytes += "\xff\xc0";  // baseline frame header: 8-bit, one component
  putBe(bytes, 11, 2);
  bytes += '\x08';
  putBe(bytes, height, 2);
  putBe(bytes, width, 2);
  bytes += std::string("\1\1\x11\0", 4);
  return bytes;
}

std::string bmpClaiming(int32_t width, int32_t height) {
  std::string bytes = "BM";
  putLe(bytes, 54, 4);
  putLe(bytes, 0, 4);
  putLe(bytes, 54, 4);
  putLe(bytes, 40, 4);  // BITMAPINFOHEADER
  putLe(bytes, static_cast<uint32_t>(width), 4);
  putLe(bytes, static_cast<uint32_t>(height), 4);
  putLe(bytes, 1, 2);
  putLe(bytes, 32, 2);
  bytes += std::string(24, '\0');
  return bytes;
}

std::string tgaClaiming(uint16_t width, uint16_t height) {
  std::string bytes(18, '\0');
  bytes[2] = 2;  // true colour
  bytes[12] = static_cast<char>(width & 0xff);
  bytes[13] = static_cast<char>(width >> 8);
  bytes[14] = static_cast<char>(height & 0xff);
  bytes[15] = static_cast<char>(height >> 8);
  bytes[16] = 32;
  return bytes;
}

int kitLines(const std::string& err) {
  int lines = 0;
  for (size_t at = 0; at < err.size(); at = err.find('\n', at) + 1) {
    lines += err.compare(at, 4, "ge: ") == 0;
    if (err.find('\n', at) == std::string::npos) break;
  }
  return lines;
}

using ImageTest = GeTest;

// Each file carries a name that says nothing of its format: the content alone decides.
TEST_F(ImageTest, DecodesPngJpegBmpAndTgaByContent) {
  const Picture picture = pictureOf(3, 2, solid);
  SDL_Surface* surface = surfaceOf(picture);
  const std::string png = writePng("png.dat", picture);
  const std::string bmp = path("bmp.dat");
  ASSERT_EQ(SDL_SaveBMP(surface, bmp.c_str()), 0);
  const std::string jpeg = path("jpeg.dat");
  ASSERT_EQ(IMG_SaveJPG(surface, jpeg.c_str(), 95), 0);
  SDL_FreeSurface(surface);
  const std::string tga = writeBytes("tga.dat", tgaBytes(picture));

  for (const std::string& file : {png, bmp, jpeg, tga}) {
    SCOPED_TRACE(file);
    testing::internal::CaptureStderr();
    Image* image = geLoadImage(file.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    clearTo(kOpaqueBlack);
    geDrawImage(0, 0, image);
    const uint32_t drawn = pixel(2, 1);
    for (int shift : {0, 8, 16}) {
      EXPECT_NEAR((drawn >> shift) & 0xff, (solid(0, 0) >> shift) & 0xff, 6) << std::hex << drawn;
    }
    geFreeImage(image);
  }
}

TEST_F(ImageTest, UnusableFilesGiveAVisiblePlaceholderAndOneLine) {
  const std::string png = writePng("good.png", pictureOf(8, 8, solid));
  std::ifstream in(png, std::ios::binary);
  const std::string pngBytes{std::istreambuf_iterator<char>(in), {}};
  const std::string truncated = pngBytes.substr(0, pngBytes.size() / 2);

  struct Case {
    const char* what;
    std::string file;
    const char* why = "";  // part of the line, where it matters
  };
  const Case cases[] = {
      {"missing", path("missing.png")},
      {"empty", writeBytes("empty.png", "")},
      {"folder", path("")},
      {"truncated", writeBytes("truncated.png", truncated)},
      {"not an image", writeBytes("notes.png", "This is not a picture.\n")},
      {"too wide", writePng("wide.png", pictureOf(4097, 1, solid)), "4097 x 1"},
      {"too tall", writePng("tall.png", pictureOf(1, 4097, solid)), "1 x 4097"},
      {"huge PNG", writeBytes("huge.png", pngClaiming(100000, 100000)), "100000 x 100000"},
      {"huge JPEG", writeBytes("huge.jpg", jpegClaiming(60000, 60000)), "60000 x 60000"},
      {"huge BMP", writeBytes("huge.bmp", bmpClaiming(100000, -100000)), "100000 x 100000"},
      {"huge TGA", writeBytes("huge.tga", tgaClaiming(65535, 65535)), "65535 x 65535"},
      {"JPEG without a frame header", writeBytes("nosof.jpg", "\xff\xd8\xff\xda"), "no size"},
      // Decoders make up the missing pixels of these, after setting aside room for them all.
      {"TGA cut short", writeBytes("cut.tga", tgaClaiming(3855, 3855) + std::string(62, '\x0f')),
       "cut short"},
      {"BMP cut short", writeBytes("cut.bmp", bmpClaiming(4000, 4000)), "cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::internal::CaptureStderr();
    Image* image = geLoadImage(c.file.c_str());
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 16);
    EXPECT_EQ(image->height, 16);
    // One line of the kit's own; libpng may add one of its own before it.
    EXPECT_EQ(kitLines(err), 1) << err;
    EXPECT_NE(err.find(c.file), std::string::npos) << err;
    EXPECT_NE(err.find(c.why), std::string::npos) << err;
    clearTo(0xff00ff00);
    geDrawImage(0, 0, image);
    EXPECT_EQ(pixel(0, 0), kMagenta);
    EXPECT_EQ(pixel(4, 0), kOpaqueBlack);
    EXPECT_EQ(pixel(15, 15), kMagenta);
    EXPECT_EQ(pixel(16, 16), 0xff00ff00u);
  }
}

TEST_F(ImageTest, OpaqueBlitCopiesTheSourceRectangle) {
  Image* image = load(pictureOf(4, 3, byPosition));
  clearTo(kOpaqueBlack);
  geBlitImage(10, 20, image, 1, 1, 2, 2, 1);
  EXPECT_EQ(pixel(10, 20), byPosition(1, 1));
  EXPECT_EQ(pixel(11, 20), byPosition(2, 1));
  EXPECT_EQ(pixel(10, 21), byPosition(1, 2));
  EXPECT_EQ(pixel(11, 21), byPosition(2, 2));
  EXPECT_EQ(pixel(12, 21), kOpaqueBlack);
  EXPECT_EQ(pixel(10, 22), kOpaqueBlack);
  EXPECT_EQ(pixel(9, 20), kOpaqueBlack);
}

TEST_F(ImageTest, AlphaBlendsOverTheFrameUnlessBlendIsOff) {
  Image* image = load(pictureOf(1, 1, [](int, int) -> uint32_t { return 0x80ff0000; }));
  clearTo(abgr(0xff0000ff));
  geBlitImage(0, 0, image, 0, 0, 1, 1, 1);
  EXPECT_TRUE(near(pixel(0, 0), 0xff80007f));  // half red over blue
  geBlitImage(1, 0, image, 0, 0, 1, 1, 0);
  EXPECT_TRUE(near(pixel(1, 0), 0x80800000));  // copied as it is, premultiplied
  geBlitImage(2, 0, image, 0, 0, 1, 1, 1);
  geBlitImage(2, 0, image, 0, 0, 1, 1, 1);
  EXPECT_TRUE(near(pixel(2, 0), 0xffbf003f));  // two layers cover three quarters
}

// Every screen pixel is checked against the plain definition of a clipped copy.
TEST_F(ImageTest, BlitsClipToTheSourceAndEveryScreenEdge) {
  constexpr int kW = 5, kH = 4;
  // Opaque, and with a clear rim that blending must leave out.
  const auto rimmed = [](int x, int y) {
    return x == 0 || y == 0 || x == kW - 1 ? 0x00ffffffu : byPosition(x, y);
  };
  Image* opaque = load(pictureOf(kW, kH, byPosition));
  Image* sprite = load(pictureOf(kW, kH, rimmed));
  struct Case {
    int x, y, sx, sy, w, h;
  };
  const Case cases[] = {
      {-2, 10, 0, 0, kW, kH},    // left edge
      {477, 10, 0, 0, kW, kH},   // right edge
      {10, -3, 0, 0, kW, kH},    // top edge
      {10, 270, 0, 0, kW, kH},   // bottom edge
      {-1, -1, 0, 0, kW, kH},    // top-left corner
      {478, 270, 0, 0, kW, kH},  // bottom-right corner
      {10, 10, -2, -1, kW, kH},  // source starts before the image
      {10, 10, 3, 2, 10, 10},    // source runs past the image
      {10, 10, 0, 0, -3, 2},     // negative width
      {10, 10, kW, 0, 2, 2},     // source wholly right of the image
      {480, 0, 0, 0, kW, kH},    // wholly right of the screen
      {0, -kH, 0, 0, kW, kH},    // wholly above the screen
      {INT_MAX, INT_MAX, 0, 0, kW, kH},
      {INT_MIN, INT_MIN, 0, 0, kW, kH},
      {0, 0, INT_MIN, INT_MIN, INT_MAX, INT_MAX},
      {-3, -3, INT_MAX, 0, INT_MAX, INT_MAX},
      {470, 0, 0, 0, INT_MAX, INT_MAX},
      {INT_MIN, 0, INT_MIN + 2, 0, INT_MAX, 3},
  };
  constexpr uint32_t kBackground = 0xff202020;
  for (const Case& c : cases) {
    for (Image* image : {opaque, sprite}) {
      SCOPED_TRACE(testing::Message()
                   << (image == opaque ? "opaque " : "sprite ") << c.x << "," << c.y << " from "
                   << c.sx << "," << c.sy << " size " << c.w << "x" << c.h);
      clearTo(kBackground);
      geBlitImage(c.x, c.y, image, c.sx, c.sy, c.w, c.h, 1);
      expectFrame([&](int x, int y) {
        const int64_t dx = int64_t{x} - c.x, dy = int64_t{y} - c.y;
        const int64_t ix = c.sx + dx, iy = c.sy + dy;
        const bool inside =
            dx >= 0 && dx < c.w && dy >= 0 && dy < c.h && ix >= 0 && ix < kW && iy >= 0 && iy < kH;
        const int px = static_cast<int>(ix), py = static_cast<int>(iy);
        const bool clear = image == sprite && (rimmed(px, py) >> 24) == 0;
        return inside && !clear ? byPosition(px, py) : kBackground;
      });
    }
  }
}

// Blending goes band by band of rows, each by its own ink: a tall picture whose ink moves from one
// side to the other, with clear bands between, must still come out as a plain copy of its ink.
TEST_F(ImageTest, BlendingATallPictureCopiesExactlyItsInk) {
  constexpr int kW = 6, kH = 70;
  const auto ink = [](int x, int y) {
    const bool inked = y < 16   ? false
                       : y < 33 ? x < 2
                       : y < 40 ? x > 3
                       : y < 60 ? x == y % kW
                                : true;
    return inked ? byPosition(x, y) : 0x00ffffffu;
  };
  Image* image = load(pictureOf(kW, kH, ink));
  struct Case {
    int x, y, sx, sy, w, h;
  };
  const Case cases[] = {
      {10, 10, 0, 0, kW, kH},     // whole
      {10, 10, 0, 20, kW, 30},    // across bands, starting inside one
      {10, 10, 3, 15, 3, 30},     // the right half only
      {10, -25, 0, 0, kW, kH},    // cut by the top of the screen
      {10, 250, 1, 10, 4, 50},    // cut by the bottom
      {10, 10, 0, -20, kW, 100},  // a source larger than the picture
  };
  constexpr uint32_t kBackground = 0xff202020;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " from " << c.sx << "," << c.sy
                                    << " size " << c.w << "x" << c.h);
    clearTo(kBackground);
    geBlitImage(c.x, c.y, image, c.sx, c.sy, c.w, c.h, 1);
    expectFrame([&](int x, int y) {
      const int dx = x - c.x, dy = y - c.y, ix = c.sx + dx, iy = c.sy + dy;
      const bool inside =
          dx >= 0 && dx < c.w && dy >= 0 && dy < c.h && ix >= 0 && ix < kW && iy >= 0 && iy < kH;
      return inside && (ink(ix, iy) >> 24) != 0 ? ink(ix, iy) : kBackground;
    });
  }
}

// The game can write to the handle's size; the kit still reads only the pixels it holds.
TEST_F(ImageTest, AnAlteredHandleSizeNeverReadsPastThePixels) {
  Image* image = load(pictureOf(4, 3, byPosition));
  image->width = 400;
  image->height = 200;
  clearTo(kOpaqueBlack);
  geDrawImage(0, 0, image);
  geBlitImage(0, 0, image, 0, 0, 480, 272, 1);
  geDrawImageRotated(100, 100, image, 1, 30.0f);
  EXPECT_EQ(pixel(3, 2), byPosition(3, 2));
  EXPECT_EQ(pixel(4, 0), kOpaqueBlack);
  EXPECT_EQ(pixel(0, 3), kOpaqueBlack);
}

TEST_F(ImageTest, SwizzleChangesNothingDrawnAndFreeingNullIsIgnored) {
  Image* image = load(pictureOf(6, 5, byPosition));
  clearTo(kOpaqueBlack);
  geDrawImageRotated(20, 20, image, 1, 30.0f);
  const std::vector<uint32_t> before(geFramePixels(), geFramePixels() + 480 * 272);
  geSwizzle(image);
  clearTo(kOpaqueBlack);
  geDrawImageRotated(20, 20, image, 1, 30.0f);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), geFramePixels()));
  geFreeImage(nullptr);
  geFreeImage(image);
}

}  // namespace
}  // namespace getest
