// The ten level description files, read by the game's own reader, and the level pictures
// against the paths the zombies walk: the masks must let every path through, and the gun's
// pivot must stand on the cover with every path in reach of its ±75° aim.
#include <gtest/gtest.h>
#include <levels.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "asset_support.h"
#include "runtime.h"
#include "temp_data_dir.h"

namespace {

using assettest::covers;
using assettest::readData;
using testsupport::Picture;

constexpr int kLevels = 10;
constexpr int kScreenW = rt::kScreenWidth;
constexpr int kScreenH = rt::kScreenHeight;

std::optional<LevelInfo> infoOf(int level) {
  // The game reads level files relative to its folder.
  testsupport::WorkingIn here{assettest::dataDir()};
  return readLevelInfo(level);
}

// Levels 2-4, 5-7 and 8-10 are drawn on the pictures of their first level.
int pictureLevel(int level) {
  return level == 1 ? 1 : level <= 4 ? 2 : level <= 7 ? 5 : 8;
}
std::string maskFile(int level) {
  const int first = pictureLevel(level);
  return "Niveaux/" + std::to_string(first) + (first == 8 ? "/Cache.png" : "/cache.png");
}

TEST(LevelAssets, EveryDescriptionReadsIntoAPlayableLevel) {
  for (int level = 1; level <= kLevels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const std::optional<LevelInfo> info = infoOf(level);
    ASSERT_TRUE(info.has_value());
    EXPECT_GE(info->layout, 1);
    EXPECT_LE(info->layout, 3);
    EXPECT_GE(info->kindCount, 1);
    EXPECT_LE(info->kindCount, 4);
    EXPECT_GE(info->pivotX, 0);
    EXPECT_LT(info->pivotX, kScreenW);
    EXPECT_GE(info->pivotY, 0);
    EXPECT_LT(info->pivotY, kScreenH);
  }
}

// Levels drawn on the same scene walk the same paths; new kinds join as the campaign goes on.
TEST(LevelAssets, SharedScenesShareTheirLayoutAndKindsNeverDecrease) {
  int kinds = 0;
  for (int level = 1; level <= kLevels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const LevelInfo info = infoOf(level).value();
    EXPECT_EQ(info.layout, infoOf(pictureLevel(level)).value().layout);
    EXPECT_GE(info.kindCount, kinds);
    kinds = info.kindCount;
  }
}

// ---------------------------------------------------------------------------------------------
// The paths, as the combat loop moves a zombie of a w x h frame: it enters at x 479 with its
// feet on its row and walks 0.75 px a frame until x + w < 20; rising zombies climb 0.3075 px a
// frame in layout 2 and 0.21 elsewhere, descending ones drop 0.225, and in layout 3 both level
// off on the middle road (feet at 157).

struct Box {
  double x, y;
  int w, h;
};

struct Row {
  int feet;
  int motion;  // 1 straight, 2 rising, 3 descending
};

std::vector<Row> rowsOf(int layout) {
  switch (layout) {
    case 1:
      return {{258, 1}};
    case 2:
      return {{278, 2}};
    default:
      return {{157, 1}, {270, 2}, {38, 3}};
  }
}

std::vector<Box> walk(int layout, Row row, int w, int h) {
  constexpr int kMiddleFeet = 157;
  const double road = kMiddleFeet - h;
  std::vector<Box> boxes;
  double x = 479.0, y = row.feet - h;
  int motion = row.motion;
  while (x + w >= 20.0) {
    boxes.push_back({x, y, w, h});
    x -= 0.75;
    if (motion == 2) {
      y -= layout == 2 ? 0.3075 : 0.21;
      if (layout == 3 && y <= road) motion = 1;
    } else if (motion == 3) {
      y += 0.225;
      if (y >= road) motion = 1;
    }
  }
  return boxes;
}

struct FrameSize {
  int w, h;
};

// Each kind's frame, as the game cuts its sheet.
const std::vector<FrameSize>& frameSizes() {
  static const std::vector<FrameSize> sizes = [] {
    std::vector<FrameSize> out;
    for (const auto& sheet : assettest::kZombieSheets) {
      const Picture p = readData(sheet.file);
      out.push_back({p.width / sheet.frames, p.height});
    }
    return out;
  }();
  return sizes;
}

// Every box any zombie kind takes along every path of the layout, one every few frames.
std::vector<Box> pathBoxes(int layout) {
  constexpr size_t kEvery = 4;
  std::vector<Box> all;
  for (const FrameSize& size : frameSizes()) {
    for (const Row& row : rowsOf(layout)) {
      const std::vector<Box> boxes = walk(layout, row, size.w, size.h);
      for (size_t i = 0; i < boxes.size(); i += kEvery) all.push_back(boxes[i]);
    }
  }
  return all;
}

// The share of the box's on-screen pixels that the mask hides.
double hiddenShare(const Picture& mask, const Box& b) {
  int seen = 0, hidden = 0;
  for (int y = std::max(0, static_cast<int>(b.y));
       y < std::min(kScreenH, static_cast<int>(b.y) + b.h); ++y) {
    for (int x = std::max(0, static_cast<int>(b.x));
         x < std::min(kScreenW, static_cast<int>(b.x) + b.w); ++x) {
      ++seen;
      hidden += covers(mask.at(x, y));
    }
  }
  return seen ? static_cast<double>(hidden) / seen : 0.0;
}

// A blade of grass or a post may cross a zombie; the cover itself must not.
TEST(LevelAssets, MasksLeaveTheWalkingPathsInSight) {
  constexpr double kMostHidden = 0.10;
  for (int level : {1, 2, 5, 8}) {
    SCOPED_TRACE(maskFile(level));
    const Picture mask = readData(maskFile(level));
    int badBoxes = 0;
    for (const Box& b : pathBoxes(infoOf(level).value().layout)) {
      if (hiddenShare(mask, b) > kMostHidden) {
        if (++badBoxes <= 3) ADD_FAILURE() << "zombie hidden at " << b.x << "," << b.y;
      }
    }
    EXPECT_EQ(badBoxes, 0);
  }
}

// Whether the ray from (x, y) along (dx, dy) meets the box: it does when the stretches of the
// ray inside the box's columns and inside its rows overlap.
bool rayMeetsBox(double x, double y, double dx, double dy, const Box& b) {
  double enter = 0.0, leave = 1e9;
  const double from[2] = {x, y}, dir[2] = {dx, dy};
  const double lo[2] = {b.x, b.y}, hi[2] = {b.x + b.w, b.y + b.h};
  for (int axis = 0; axis < 2; ++axis) {
    if (std::fabs(dir[axis]) < 1e-9) {
      if (from[axis] < lo[axis] || from[axis] > hi[axis]) return false;
      continue;
    }
    const double t1 = (lo[axis] - from[axis]) / dir[axis], t2 = (hi[axis] - from[axis]) / dir[axis];
    enter = std::max(enter, std::min(t1, t2));
    leave = std::min(leave, std::max(t1, t2));
  }
  return enter <= leave;
}

// Whether some aim within ±75° sends a shot of the gun into the box: the shot starts at the
// muzzle and flies along the aim.
bool inReach(int pivotX, int pivotY, const assettest::Gun& gun, const Box& b) {
  constexpr double kMaxAim = 75.0, kAimStep = 0.5;
  for (double aim = -kMaxAim; aim <= kMaxAim; aim += kAimStep) {
    const double m = assettest::radians(aim + gun.muzzleAngle), a = assettest::radians(aim);
    const double x = pivotX + gun.muzzleDistance * std::cos(m);
    const double y = pivotY - gun.muzzleDistance * std::sin(m);
    if (rayMeetsBox(x, y, std::cos(a), -std::sin(a), b)) return true;
  }
  return false;
}

// The gun is drawn under the mask: its pivot must be clear, with the cover just below it. Every
// zombie that stands wholly to the right of the pivot must be in reach of every gun.
TEST(LevelAssets, PivotStandsOnTheCoverWithEveryPathInReach) {
  constexpr int kCoverBelow = 24;  // rows under the pivot where the cover must start
  constexpr int kCoverHalfWidth = 20;
  for (int level = 1; level <= kLevels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const LevelInfo info = infoOf(level).value();
    const Picture mask = readData(maskFile(level));
    EXPECT_FALSE(covers(mask.at(info.pivotX, info.pivotY))) << "the mask hides the grip";
    int cover = 0;
    for (int y = info.pivotY; y < std::min(kScreenH, info.pivotY + kCoverBelow); ++y) {
      for (int x = std::max(0, info.pivotX - kCoverHalfWidth);
           x <= std::min(kScreenW - 1, info.pivotX + kCoverHalfWidth); ++x) {
        cover += covers(mask.at(x, y));
      }
    }
    EXPECT_GT(cover, 0) << "no cover under the pivot";
    int outOfReach = 0;
    for (const Box& b : pathBoxes(info.layout)) {
      if (b.x < info.pivotX) continue;
      for (const assettest::Gun& gun : assettest::kGuns) {
        if (!inReach(info.pivotX, info.pivotY, gun, b) && ++outOfReach <= 3) {
          ADD_FAILURE() << gun.file << " can't reach a zombie at " << b.x << "," << b.y;
        }
      }
    }
    EXPECT_EQ(outOfReach, 0);
  }
}

}  // namespace
