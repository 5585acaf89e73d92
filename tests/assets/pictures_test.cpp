// Every committed picture, loaded through the graphics kit as the game loads it, and checked
// for what the game's drawing relies on: sizes, frames, the pieces it cuts out, what must show
// and what must let the scene through.
#include <ge.h>
#include <ge_host.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "asset_support.h"
#include "game_pictures.h"
#include "runtime.h"

namespace {

using assettest::alphaOf;
using assettest::covers;
using assettest::readData;
using testsupport::Picture;

constexpr int kScreenW = rt::kScreenWidth;
constexpr int kScreenH = rt::kScreenHeight;

// Every picture the game loads.
const std::vector<std::string>& kAllPictures = testsupport::kStartupImages;

// Straight 0xAARRGGBB over opaque black, as the kit's premultiplied frame holds it.
uint32_t overBlack(uint32_t argb) {
  const uint32_t a = alphaOf(argb);
  uint32_t out = 0xff000000u;
  for (int shift : {16, 8, 0}) out |= (((argb >> shift) & 0xffu) * a + 127) / 255 << shift;
  return out;
}

bool sameWithin(uint32_t a, uint32_t b, int tolerance) {
  for (int shift : {24, 16, 8, 0}) {
    const int ca = static_cast<int>((a >> shift) & 0xff),
              cb = static_cast<int>((b >> shift) & 0xff);
    if (std::abs(ca - cb) > tolerance) return false;
  }
  return true;
}

class KitPictureAssets : public ::testing::Test {
 protected:
  void SetUp() override { geInit(); }
  void TearDown() override { geShutdown(); }
};

// The kit must decode each file itself (not fall back to its placeholder) to the same size and
// pixels as an independent decoder: what the checks below measure is what the game draws.
TEST_F(KitPictureAssets, EveryPictureLoadsAndDrawsAsDecoded) {
  constexpr int kRounding = 2;
  geClearColor(0xff000000);
  for (const std::string& file : kAllPictures) {
    SCOPED_TRACE(file);
    const Picture decoded = readData(file);
    Image* image = geLoadImage(assettest::dataFile(file).c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, decoded.width);
    EXPECT_EQ(image->height, decoded.height);
    geClearScreen();
    geDrawImage(0, 0, image);
    const uint32_t* frame = geFramePixels();
    int wrong = 0;
    for (int y = 0; y < std::min(decoded.height, kScreenH); ++y) {
      for (int x = 0; x < std::min(decoded.width, kScreenW); ++x) {
        wrong += !sameWithin(frame[y * kScreenW + x], overBlack(decoded.at(x, y)), kRounding);
      }
    }
    EXPECT_EQ(wrong, 0);
    geFreeImage(image);
  }
}

bool allOpaque(const Picture& p, int rows) {
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < p.width; ++x) {
      if (alphaOf(p.at(x, y)) != 0xff) return false;
    }
  }
  return true;
}

int coveringPixels(const Picture& p, int x0, int y0, int w, int h) {
  int n = 0;
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) n += covers(p.at(x, y));
  }
  return n;
}

// Full-screen pictures are drawn over the last frame (loading bar) or wiped in over another
// picture (splash): any see-through pixel would show what was there before.
TEST(PictureAssets, FullScreenPicturesAreScreenSizedAndOpaque) {
  for (const char* file :
       {"Images/main.png", "Images/chargement.png", "Splash/kestrin.png", "Splash/valmoor.png",
        "Splash/tarsque.png", "Niveaux/1/Background.jpg", "Niveaux/2/Background.jpg",
        "Niveaux/5/Background.jpg", "Niveaux/8/Background.jpg"}) {
    SCOPED_TRACE(file);
    const Picture p = readData(file);
    ASSERT_EQ(p.width, kScreenW);
    ASSERT_EQ(p.height, kScreenH);
    EXPECT_TRUE(allOpaque(p, p.height));
  }
}

// The loading bar copies the 6 x 7 block at (296, 185) onto the track at (200 + 10 i, 145).
TEST(PictureAssets, LoadingBlockIsOpaqueAndStandsOutOnTheTrack) {
  constexpr int kBlockX = 296, kBlockY = 185, kBlockW = 6, kBlockH = 7;
  constexpr int kTrackX = 200, kTrackY = 145, kTrackW = 86;
  constexpr double kMinColourDistance = 64.0;
  const Picture p = readData("Images/chargement.png");
  auto meanColour = [&](int x0, int y0, int w, int h) {
    std::array<double, 3> sum{};
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) {
        EXPECT_EQ(alphaOf(p.at(x, y)), 0xff) << "at " << x << "," << y;
        for (int c = 0; c < 3; ++c) sum[c] += (p.at(x, y) >> (16 - 8 * c)) & 0xff;
      }
    }
    for (double& s : sum) s /= w * h;
    return sum;
  };
  const auto block = meanColour(kBlockX, kBlockY, kBlockW, kBlockH);
  const auto track = meanColour(kTrackX, kTrackY, kTrackW, kBlockH);
  const double distance = std::hypot(block[0] - track[0], block[1] - track[1], block[2] - track[2]);
  EXPECT_GE(distance, kMinColourDistance) << "progress blocks would vanish into the empty track";
}

bool frameHasContent(const Picture& p, int x0, int w) {
  return coveringPixels(p, x0, 0, w, p.height) > 0;
}

TEST(PictureAssets, FaceButtonStripHoldsFourEqualFrames) {
  constexpr int kFrames = 4;
  const Picture p = readData("Images/touches.png");
  EXPECT_EQ(p.width % kFrames, 0);
  const int frameW = p.width / kFrames;
  EXPECT_LT(frameW, kScreenW);
  EXPECT_LT(p.height, 252);
  for (int f = 0; f < kFrames; ++f) EXPECT_TRUE(frameHasContent(p, f * frameW, frameW)) << f;
}

// The defeat screen slides the curtain's bottom rows in first, one a frame, and ends with its top
// 272 rows covering the screen, with the texts printed over it.
TEST(PictureAssets, BloodCurtainIsSolidAboveARaggedEdge) {
  constexpr int kCurtainRows = 372;
  constexpr int kFramesBeforeBlood = 8;  // clear rows under the lowest drip
  const Picture p = readData("Images/death.png");
  EXPECT_EQ(p.width, kScreenW);
  ASSERT_GE(p.height, kCurtainRows);
  EXPECT_TRUE(allOpaque(p, kScreenH));
  int lowest = kCurtainRows - 1;
  while (lowest > 0 && coveringPixels(p, 0, lowest, p.width, 1) == 0) --lowest;
  EXPECT_GE(lowest, kCurtainRows - 1 - kFramesBeforeBlood) << "the curtain shows up late";
  EXPECT_LT(coveringPixels(p, 0, lowest, p.width, 1), p.width) << "the lower edge is cut straight";
}

// Each gauge piece is drawn 6 px after the one before it, so only some columns of a piece ever
// show; those must not be see-through (checked along the middle row).
TEST(PictureAssets, MagazinePiecesShowWhereTheGaugeDrawsThem) {
  struct Visible {
    const char* piece;
    int from, to;  // columns, to excluded
  };
  constexpr Visible kVisible[] = {
      {"spent round", 0, 6}, {"loaded round", 16, 22}, {"left end", 32, 38},
      {"right end", 49, 65}, {"reload left", 65, 71},  {"reload middle", 85, 92},
  };
  const Picture p = readData("Images/magazine.png");
  EXPECT_EQ(p.height, 11);
  ASSERT_GE(p.width, 92);
  for (const Visible& v : kVisible) {
    for (int x = v.from; x < v.to; ++x) {
      EXPECT_TRUE(covers(p.at(x, p.height / 2))) << v.piece << ", column " << x;
    }
  }
}

TEST(PictureAssets, TracerIsSmall) {
  const Picture p = readData("Images/tir.png");
  EXPECT_GE(p.width, 6);
  EXPECT_LE(p.width, 16);
  EXPECT_GE(p.height, 2);
  EXPECT_LE(p.height, 6);
  EXPECT_TRUE(frameHasContent(p, 0, p.width));
}

// The gun turns about the image centre and shots start at the muzzle, muzzleDistance px from the
// pivot at muzzleAngle degrees above the barrel line: the barrel must end there.
TEST(PictureAssets, GunsHoldTheGripAtTheCentreAndEndAtTheMuzzle) {
  constexpr int kNear = 2;    // px around the grip and the muzzle point
  constexpr int kBeyond = 5;  // px past the muzzle that must be clear
  for (const assettest::Gun& gun : assettest::kGuns) {
    SCOPED_TRACE(gun.file);
    const Picture p = readData(gun.file);
    const double cx = p.width / 2.0, cy = p.height / 2.0;
    const double a = assettest::radians(gun.muzzleAngle);
    auto pointAt = [&](double distance) {
      return std::pair<int, int>{static_cast<int>(cx + distance * std::cos(a)),
                                 static_cast<int>(cy - distance * std::sin(a))};
    };
    auto anyCovered = [&](std::pair<int, int> at, int r) {
      for (int y = at.second - r; y <= at.second + r; ++y) {
        for (int x = at.first - r; x <= at.first + r; ++x) {
          if (x >= 0 && y >= 0 && x < p.width && y < p.height && covers(p.at(x, y))) return true;
        }
      }
      return false;
    };
    EXPECT_TRUE(anyCovered(pointAt(0), kNear)) << "nothing of the gun at the pivot";
    EXPECT_TRUE(anyCovered(pointAt(gun.muzzleDistance), kNear)) << "no barrel at the muzzle";
    EXPECT_FALSE(anyCovered(pointAt(gun.muzzleDistance + kBeyond), 1)) << "barrel past the muzzle";
    const int leftHalf = coveringPixels(p, 0, 0, p.width / 2, p.height);
    EXPECT_LT(leftHalf, p.width / 2 * p.height / 2) << "left half is not mostly empty";
  }
}

// Frames of one sheet, cut as the game cuts them.
struct Sheet {
  Picture picture;
  int frames;
  int frameW() const { return picture.width / frames; }
  int frameH() const { return picture.height; }
};

Sheet readSheet(const assettest::ZombieSheet& s) {
  return {readData(s.file), s.frames};
}

int lowestCoveredRow(const Sheet& s, int frame) {
  for (int y = s.frameH() - 1; y >= 0; --y) {
    if (coveringPixels(s.picture, frame * s.frameW(), y, s.frameW(), 1) > 0) return y;
  }
  return -1;
}

int differingPixels(const Sheet& s, int f1, int f2) {
  int n = 0;
  for (int y = 0; y < s.frameH(); ++y) {
    for (int x = 0; x < s.frameW(); ++x) {
      n += s.picture.at(f1 * s.frameW() + x, y) != s.picture.at(f2 * s.frameW() + x, y);
    }
  }
  return n;
}

TEST(PictureAssets, ZombieSheetsCutIntoEqualFramesOfTheirSize) {
  int hulkW = 0, hulkH = 0;
  for (const auto& entry : assettest::kZombieSheets) {
    SCOPED_TRACE(entry.file);
    const Sheet s = readSheet(entry);
    EXPECT_EQ(s.picture.width % s.frames, 0) << "columns left over would never be drawn";
    EXPECT_GE(s.frameW(), 40);
    EXPECT_LE(s.frameW(), 60);
    EXPECT_GE(s.frameH(), 56);
    EXPECT_LE(s.frameH(), 84);
    hulkW = std::max(hulkW, s.frameW());
    hulkH = std::max(hulkH, s.frameH());
  }
  const Sheet hulk = readSheet(assettest::kZombieSheets.back());
  EXPECT_EQ(hulk.frameW(), hulkW) << "the brute is not the widest";
  EXPECT_EQ(hulk.frameH(), hulkH) << "the brute is not the tallest";
}

// A zombie's box is placed from its frame height so that the frame's bottom row is the ground
// of its path: the feet must be drawn on that row, or zombies float over their paths. The walk is
// a cycle: no frame may repeat the one before it.
TEST(PictureAssets, ZombieFramesStandOnTheirBottomRowAndWalk) {
  constexpr int kFeetWithin = 2;       // rows above the frame's bottom
  constexpr double kMinChange = 0.01;  // of a frame's pixels, between neighbours
  for (const auto& entry : assettest::kZombieSheets) {
    SCOPED_TRACE(entry.file);
    const Sheet s = readSheet(entry);
    for (int f = 0; f < s.frames; ++f) {
      EXPECT_GE(lowestCoveredRow(s, f), s.frameH() - 1 - kFeetWithin) << "frame " << f;
      const int next = (f + 1) % s.frames;
      EXPECT_GE(differingPixels(s, f, next), kMinChange * s.frameW() * s.frameH())
          << "frames " << f << " and " << next << " are alike";
    }
  }
}

}  // namespace
