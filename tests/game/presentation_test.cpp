// The splash sequence, the loading bar's frames and the transition, run headless.
#include <gtest/gtest.h>

#include <ge_host.h>
#include <runtime.h>

#include <string>
#include <vector>

#include "game_support.h"
#include "png_pixels.h"
#include "presentation.h"

namespace {

using namespace gametest;

const std::vector<std::string> kSplash = {"Splash/kestrin.png", "Splash/valmoor.png",
                                          "Splash/tarsque.png"};

int splashEntry(int, char**) {
  geInit();
  showSplash();
  return 0;
}

struct SplashData {
  TempDataDir dir{testsupport::repoDataDir(),
                  {"Splash/kestrin.png", "Splash/valmoor.png", "Splash/tarsque.png"}};
};

// One stretch of the splash: a picture alone, or the wipe towards a picture.
struct Stretch {
  std::string picture;
  bool wipe;
  int frames;
  bool operator==(const Stretch&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Stretch& s) {
  return out << (s.wipe ? "wipe to " : "") << s.picture << " x" << s.frames;
}

// Reads the frames as stretches and checks that every wipe frame closes one row further in
// from the top and the bottom.
std::vector<Stretch> stretchesOf(const std::vector<std::vector<TraceRecord>>& frames) {
  std::vector<Stretch> stretches;
  for (const auto& frame : frames) {
    EXPECT_EQ(frame.at(0).op(), "clear");
    const auto blits = testsupport::filterOp(frame, "blit");
    Stretch now{blits.at(0).str("image"), blits.size() == 3, 1};
    if (now.wipe) {
      const auto& top = blits[1];
      const auto& bottom = blits[2];
      now.picture = top.str("image");
      const int rows = static_cast<int>(top.num("h"));
      const int expectedRows =
          stretches.empty() || !stretches.back().wipe ? 1 : stretches.back().frames + 1;
      EXPECT_EQ(rows, expectedRows);
      EXPECT_EQ(top.num("y"), 0);
      EXPECT_EQ(top.num("sy"), 0);
      EXPECT_EQ(bottom.num("y"), 272 - rows);
      EXPECT_EQ(bottom.num("sy"), 272 - rows);
      EXPECT_EQ(bottom.num("h"), rows);
      EXPECT_EQ(top.num("w"), 480);
    }
    if (!stretches.empty() && stretches.back().picture == now.picture &&
        stretches.back().wipe == now.wipe) {
      ++stretches.back().frames;
    } else {
      stretches.push_back(now);
    }
  }
  return stretches;
}

TEST(ShowSplash, EachPictureHoldsOverThreeSecondsAndIsClosedOverIn136Frames) {
  SplashData data;
  clearImageEvents();
  const auto run = runEntry(data.dir, "", splashEntry);
  ASSERT_EQ(run.status, 0);
  // The timer gains 16,667 us a frame and is tested as the previous frame left it: 180 frames
  // pass before it reads over 3 s. The wipe's last frame restarts it, so the frame that completes
  // the second wipe does not end the sequence; the third picture then shows 181 frames.
  const std::vector<Stretch> expected = {{kSplash[0], false, 180},
                                         {kSplash[1], true, 136},
                                         {kSplash[1], false, 180},
                                         {kSplash[2], true, 136},
                                         {kSplash[2], false, 181}};
  EXPECT_EQ(stretchesOf(shownFrames(run.trace)), expected);
  EXPECT_EQ(paths(imageEvents(), ImageEvent::kFree), kSplash);
}

TEST(ShowSplash, CrossHeldAtTheStartEndsAfterTheFirstFrameAndStillFreesThePictures) {
  SplashData data;
  clearImageEvents();
  const auto run = runEntry(data.dir, "0 CROSS\n", splashEntry);
  const auto frames = shownFrames(run.trace);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(testsupport::filterOp(frames[0], "blit").at(0).str("image"), kSplash[0]);
  EXPECT_EQ(paths(imageEvents(), ImageEvent::kLoad), kSplash);
  EXPECT_EQ(paths(imageEvents(), ImageEvent::kFree), kSplash);
}

TEST(ShowSplash, CrossDuringAWipeEndsWithThePartlyClosedWipeShown) {
  SplashData data;
  // Frame f reads the pad at tick f + 1; the first wipe runs from frame 180.
  const auto run = runEntry(data.dir, "201 CROSS\n", splashEntry);
  const auto stretches = stretchesOf(shownFrames(run.trace));
  const std::vector<Stretch> expected = {{kSplash[0], false, 180}, {kSplash[1], true, 21}};
  EXPECT_EQ(stretches, expected);
  EXPECT_TRUE(unshownTail(run.trace).empty());
}

struct TransitionSeen {
  uint64_t lastedUs = 0;
  bool endsBlack = false;
};
TransitionSeen seen;

int transitionEntry(int, char**) {
  geInit();
  IntraFont* font = loadSystemFont();
  geIntraFontSize(font, 11);
  geClearColor(0xff282828);
  geFillRectScreen(0, 0, 480, 272, 0xffffffff);
  geSwapBuffers();
  const uint64_t start = rt::current().nowUs();
  transition();
  seen.lastedUs = rt::current().nowUs() - start;
  const uint32_t* pixels = geFramePixels();
  seen.endsBlack = true;
  for (int i = 0; i < 480 * 272; ++i) seen.endsBlack = seen.endsBlack && pixels[i] == 0xff000000;
  geClearScreen();
  geIntraFontPrintScreen(5, 5, font, "next", 0xffffffff);
  geSwapBuffers();
  return 0;
}

TEST(Transition, FadesToBlackWithinItsTimeAndLeavesTheSettingsAlone) {
  TempDataDir data, shots;
  host::HeadlessRun run;
  run.dataDir = data.path().string();
  run.screenshots = {{7, (shots / "mid.png").string()}};
  const auto result = host::runHeadless(run, transitionEntry);
  ASSERT_EQ(result.status, 0);

  EXPECT_GE(seen.lastedUs, 200000u);
  EXPECT_LE(seen.lastedUs, 500000u);
  EXPECT_TRUE(seen.endsBlack);
  const auto mid = testsupport::readPicture((shots / "mid.png").string());
  ASSERT_TRUE(mid);
  const uint32_t red = (mid->at(240, 136) >> 16) & 0xff;
  EXPECT_GT(red, 0x20u);
  EXPECT_LT(red, 0xe0u);

  const auto trace = testsupport::parseTrace(result.trace);
  const auto clears = testsupport::filterOp(trace, "clear");
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_EQ(clears[0].str("color"), "ff282828");
  const auto prints = testsupport::filterOp(trace, "print");
  ASSERT_EQ(prints.size(), 1u);
  EXPECT_EQ(prints[0].num("size"), 11);
}

}  // namespace
