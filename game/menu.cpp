#include "menu.h"

#include <pspctrl.h>
#include <pspdisplay.h>
#include <pspkernel.h>

#include <string>

#include "pad.h"
#include "text.h"

namespace {

constexpr int kFirstRowY = 25;
constexpr int kRowSpacing = 30;
constexpr uint32_t kSelectedColor = 0xff0a14ff;
constexpr uint32_t kLabelColor = 0xff969696;
constexpr uint32_t kBorderColor = 0xc8ffffff;
// Lets the press that opened the menu be released before the first frame samples the pad.
constexpr unsigned kOpeningPauseUs = 200000;

// "-> label <-": the highlighted label, centred with its markers.
std::string marked(const char* label) {
  return std::string("-> ") + label + " <-";
}

void drawLabels(IntraFont* font, std::span<const char* const> labels, int selected,
                const std::string& markedLabel) {
  int row = 0;
  for (const char* label : labels) {
    const bool isSelected = row == selected;
    const char* text = isSelected ? markedLabel.c_str() : label;
    geIntraFontPrintScreenBordered(centredX(font, text), kFirstRowY + kRowSpacing * row, font, text,
                                   isSelected ? kSelectedColor : kLabelColor, kBorderColor);
    ++row;
  }
}

}  // namespace

int makeMenu(Image* background, IntraFont* font, std::span<const char* const> labels) {
  // Nothing to choose from: a menu that could never close would hang the game. Past eleven
  // labels the rows simply go on down the screen; no caller makes either.
  if (labels.size() == 0) return 0;
  const int count = static_cast<int>(labels.size());
  std::string markedLabel = marked(labels.front());

  SceCtrlData previous{};
  sceCtrlReadBufferPositive(&previous, 1);
  sceKernelDelayThread(kOpeningPauseUs);
  int selected = 0;

  for (;;) {
    geClearScreen();
    SceCtrlData current{};
    sceCtrlReadBufferPositive(&current, 1);
    if (background != nullptr) geDrawImage(0, 0, background);
    drawLabels(font, labels, selected, markedLabel);

    // DOWN before UP: both in one frame cancel out, except on the last label.
    if (newlyPressed(current, previous, PSP_CTRL_DOWN)) {
      if (selected < count - 1) ++selected;
      markedLabel = marked(labels[selected]);
    }
    if (newlyPressed(current, previous, PSP_CTRL_UP)) {
      if (selected > 0) --selected;
      markedLabel = marked(labels[selected]);
    }
    // The frame in which the choice is made is never shown.
    if (newlyPressed(current, previous, PSP_CTRL_CROSS)) return selected + 1;

    sceDisplayWaitVblankStart();
    previous = current;
    geSwapBuffers();
  }
}
