#include "lost.h"

#include <pspctrl.h>
#include <pspdisplay.h>

#include <cstdio>

#include "geometry.h"
#include "main.h"
#include "pad.h"
#include "text.h"

namespace {

constexpr uint32_t kCurtainClearColor = 0xff0000b7;
constexpr uint32_t kLeavingClearColor = 0xff282828;
constexpr uint32_t kWhite = 0xffffffff;
// Rows of the blood image that slide in; the screen shows at most its 272 top ones.
constexpr int kCurtainRows = 372;
constexpr int kCurtainWidth = kScreenWidth;
constexpr int kTitleSize = 20;
constexpr int kTitleY = 120;
constexpr int kBottomEdge = 267;
constexpr int kScoreX = 5;

// The curtain's lowest rows rows of the image, laid from the top of the screen down.
void drawCurtain(int rows) {
  geBlitImage(0, 0, lostBlood, 0, kCurtainRows - rows, kCurtainWidth, rows, 1);
}

void drawTexts(IntraFont* font, const char* scoreText) {
  geIntraFontSize(font, kTitleSize);
  geIntraFontPrintScreenCentered(kTitleY, font, "You lose!", kWhite);
  geIntraFontSize(font, kSystemFontSize);
  printBottomRight(font, "O: Back", kWhite);
  geIntraFontPrintScreen(kScoreX, kBottomEdge - geFontTextHeight(font, scoreText), font, scoreText,
                         kWhite);
}

}  // namespace

void Lost(IntraFont* font, Image* background, int score) {
  geClearColor(kCurtainClearColor);
  char scoreText[32];
  std::snprintf(scoreText, sizeof scoreText, "Your score: %i", score);
  int rows = 0;
  for (;;) {
    geClearScreen();
    SceCtrlData pad{};
    sceCtrlReadBufferPositive(&pad, 1);
    geDrawImage(0, 0, background);
    drawCurtain(rows);
    if (rows < kCurtainRows) ++rows;
    if (held(pad, PSP_CTRL_CIRCLE)) break;
    drawTexts(font, scoreText);
    sceDisplayWaitVblankStart();
    geSwapBuffers();
  }
  geClearColor(kLeavingClearColor);
  geIntraFontSize(font, kSystemFontSize);
}
