// The test game in a real window; needs a display (Xvfb will do) and is skipped without one.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game_process.h"
#include "png_pixels.h"
#include "temp_data_dir.h"

namespace {

using testsupport::TempDataDir;

TEST(Window, AScriptedWindowedRunPacesAndShowsTheFrames) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no display";
  TempDataDir data, work;
  work.write("moves.txt", "1 CROSS\n");
  // The display's own libraries (D-Bus, Mesa) keep memory to the end; they are not ours to check.
  const auto result = runGame({"--data-dir", data.path().string(), "--mute", "--input", "moves.txt",
                               "--screenshot", "20:shot.png", "--ticks", "30"},
                              work.path(), {"ASAN_OPTIONS=detect_leaks=0"});
  if (result.status == 1 && result.err.find("window") != std::string::npos)
    GTEST_SKIP() << "no window could be opened: " << result.err;
  ASSERT_EQ(result.status, 0) << result.err;
  const auto shot = testsupport::readPicture((work / "shot.png").string());
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->at(0, 0) & 0xffffff, 0xff0000u);
}

}  // namespace
