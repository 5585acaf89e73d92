#include "presentation.h"

#include <pspctrl.h>
#include <pspkernel.h>

#include <array>
#include <cstdint>

#include "geometry.h"

namespace {

constexpr std::array<const char*, 3> kSplashFiles = {"Splash/kestrin.png", "Splash/valmoor.png",
                                                     "Splash/tarsque.png"};
constexpr uint32_t kSplashHoldUs = 3000000;
// One row from the top and one from the bottom a frame: the halves meet after 136 frames.
constexpr int kWipeFrames = kScreenHeight / 2;

constexpr int kBlockSourceX = 296;
constexpr int kBlockSourceY = 185;
constexpr int kBlockWidth = 6;
constexpr int kBlockHeight = 7;
constexpr int kFirstBlockX = 200;
constexpr int kBlockSpacing = 10;
constexpr int kBlockY = 145;

constexpr int kFadeSteps = 15;
constexpr unsigned kFadeStepUs = 16667;

// Copies rows [0, rows) and [272 - rows, 272) of next over the screen.
void drawWipe(Image* next, int rows) {
  geBlitImage(0, 0, next, 0, 0, kScreenWidth, rows, 1);
  geBlitImage(0, kScreenHeight - rows, next, 0, kScreenHeight - rows, kScreenWidth, rows, 1);
}

// The black that, laid over what step - 1 left, leaves (kFadeSteps - step) / kFadeSteps of the
// original brightness: an even fade whatever the frame held.
uint32_t fadeColor(int step) {
  const uint32_t alpha = 255u / static_cast<uint32_t>(kFadeSteps - step + 1);
  return alpha << 24;
}

}  // namespace

void showSplash() {
  std::array<Image*, kSplashFiles.size()> pictures{};
  for (size_t i = 0; i < pictures.size(); ++i) pictures[i] = geLoadImage(kSplashFiles[i]);
  Timer* timer = geCreateTimer("timer");
  geStartTimer(timer);
  size_t index = 0;
  int wipe = 0;
  const size_t last = pictures.size() - 1;

  for (;;) {
    geClearScreen();
    SceCtrlData pad{};
    sceCtrlReadBufferPositive(&pad, 1);
    geDrawImage(0, 0, pictures[index]);

    if (timer->elapsed > kSplashHoldUs && index < last) {
      drawWipe(pictures[index + 1], ++wipe);
      if (wipe == kWipeFrames) {
        geResetTimer(timer);
        geStartTimer(timer);
        ++index;
        wipe = 0;
      }
    }
    // The elapsed time tested here is the one measured at the end of the previous frame.
    const bool ends =
        (pad.Buttons & PSP_CTRL_CROSS) != 0 || (index == last && timer->elapsed > kSplashHoldUs);

    geSwapBuffers();
    geUpdateTimer(timer);
    if (ends) break;
  }
  for (Image* picture : pictures) geFreeImage(picture);
}

void printLoading(Image* loading, int blocks) {
  geDrawImage(0, 0, loading);
  for (int i = 0; i < blocks; ++i) {
    geBlitImage(kFirstBlockX + kBlockSpacing * i, kBlockY, loading, kBlockSourceX, kBlockSourceY,
                kBlockWidth, kBlockHeight, 1);
  }
  geSwapBuffers();
}

// Our own effect: the frame being left darkens evenly to black over kFadeSteps frames, paced by
// delays so that it lasts kFadeSteps * kFadeStepUs (250,005 us) however the frames fall.
void transition() {
  for (int step = 1; step <= kFadeSteps; ++step) {
    geFillRectScreen(0, 0, kScreenWidth, kScreenHeight, fadeColor(step));
    geSwapBuffers();
    sceKernelDelayThread(kFadeStepUs);
  }
}
