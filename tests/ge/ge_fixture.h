// What the graphics kit tests share: a runtime that records, files written on the spot, and
// reading the frame back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ge.h"
#include "ge_host.h"
#include "runtime.h"
#include "temp_data_dir.h"

struct SDL_Surface;

namespace getest {

// A virtual clock, the frame trace kept in memory and every presented frame copied.
class RecordingRuntime final : public rt::Runtime {
 public:
  uint64_t nowUs() override { return now; }
  void waitNextTick() override { now = (rt::tickAt(now) + 1) * rt::kTickUs; }
  void delayUs(uint64_t us) override { now += us; }
  rt::PadState pad() override { return {}; }
  void present(const uint32_t* pixels) override {
    presentedFrom = pixels;
    presented.assign(pixels, pixels + rt::kScreenWidth * rt::kScreenHeight);
  }
  bool soundOutput() override { return false; }
  int64_t seedTime() override { return 0; }
  bool tracing() override { return traceOn; }
  void trace(std::string_view fields) override { records.emplace_back(fields); }
  [[noreturn]] void exitGame() override { std::abort(); }

  uint64_t now = 0;
  bool traceOn = false;
  std::vector<std::string> records;
  const uint32_t* presentedFrom = nullptr;
  std::vector<uint32_t> presented;
};

// Straight-alpha 0xAARRGGBB pixels, row by row.
struct Picture {
  int width;
  int height;
  std::vector<uint32_t> pixels;
};

class GeTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::string writePng(const std::string& name, const Picture& picture) const;
  std::string writeBytes(const std::string& name, const std::string& bytes) const;
  Image* load(const Picture& picture);

  RecordingRuntime runtime;

 public:
  // Premultiplied 0xAARRGGBB, as the kit keeps the frame.
  static uint32_t pixel(int x, int y);
  static void clearTo(uint32_t abgr);
  // Compares the whole frame with expected(x, y), reporting the first wrong pixel.
  static void expectFrame(const std::function<uint32_t(int x, int y)>& expected);

 private:
  testsupport::TempDataDir dir_;
};

// An SDL surface holding the picture; the caller frees it.
SDL_Surface* surfaceOf(const Picture& picture);

// Sets every pixel of a width x height picture from its position.
Picture pictureOf(int width, int height, uint32_t (*colourAt)(int x, int y));

// 0xAABBGGRR (the game's form) from straight 0xAARRGGBB.
uint32_t abgr(uint32_t argb);

// Each channel within one step, for results of blending.
::testing::AssertionResult near(uint32_t actual, uint32_t expected);

}  // namespace getest
