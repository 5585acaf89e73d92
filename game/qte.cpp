#include "qte.h"

#include <pspctrl.h>
#include <pspdisplay.h>

#include <array>
#include <cstdint>
#include <cstdlib>

#include "geometry.h"

namespace {

// The time bar takes the screen's last 20 rows; prompts stay above it.
constexpr int kBarY = 252;
constexpr int kBarHeight = 20;
constexpr uint32_t kBarColor = 0x7f0000ff;
constexpr uint32_t kPromptUs = 1000000;

// Frame k of the prompt image shows the button of entry k.
constexpr std::array<unsigned, 4> kPromptButtons = {PSP_CTRL_TRIANGLE, PSP_CTRL_CIRCLE,
                                                    PSP_CTRL_CROSS, PSP_CTRL_SQUARE};
constexpr int kFewestPrompts = 3;
constexpr int kPromptCountSpread = 9;  // 3 to 11 prompts

struct Prompt {
  int frame;
  int x;
  int y;
};

// A random offset below range; an image too large to leave any room is placed at 0. The value
// is drawn either way, so the prompts that follow come out the same.
int randomOffset(int range) {
  const int value = std::rand();
  return range > 0 ? value % range : 0;
}

Prompt choosePrompt(int frameWidth, int frameHeight) {
  Prompt prompt{};
  prompt.frame = std::rand() % static_cast<int>(kPromptButtons.size());
  prompt.x = randomOffset(kScreenWidth - frameWidth);
  prompt.y = randomOffset(kBarY - frameHeight);
  return prompt;
}

// Full width when the prompt appears, empty once its second has run out. A frame past the limit
// is never shown; its bar is empty rather than the wrapped width of a negative time left.
int barWidth(uint32_t elapsed) {
  const uint32_t left = elapsed < kPromptUs ? kPromptUs - elapsed : 0;
  return static_cast<int>(left * kScreenWidth / kPromptUs);
}

void drawPrompt(Image* image, const Prompt& prompt, int frameWidth, int frameHeight, Timer* timer) {
  geClearScreen();
  geBlitImage(prompt.x, prompt.y, image, prompt.frame * frameWidth, 0, frameWidth, frameHeight, 1);
  geUpdateTimer(timer);
  geFillRectScreen(0, kBarY, barWidth(timer->elapsed), kBarHeight, kBarColor);
}

// A press is a button set where the previous sample had none: a button held from before, or
// pressed beside one still held, ends nothing.
bool pressed(const SceCtrlData& previous, const SceCtrlData& current) {
  return previous.Buttons == 0 && current.Buttons != 0;
}

}  // namespace

int QTE(Image* image) {
  const int frameWidth = image->width / static_cast<int>(kPromptButtons.size());
  const int frameHeight = image->height;
  SceCtrlData previous{};
  sceCtrlReadBufferPositive(&previous, 1);
  Timer* timer = geCreateTimer("minu");
  geStartTimer(timer);

  for (int passed = 0;; ++passed) {
    if (passed >= std::rand() % kPromptCountSpread + kFewestPrompts) return 1;
    const Prompt prompt = choosePrompt(frameWidth, frameHeight);
    SceCtrlData current{};
    for (;;) {
      sceCtrlReadBufferPositive(&current, 1);
      drawPrompt(image, prompt, frameWidth, frameHeight, timer);
      if (pressed(previous, current) || timer->elapsed > kPromptUs) break;
      previous = current;
      sceDisplayWaitVblankStart();
      geSwapBuffers();
    }
    geResetTimer(timer);
    geStartTimer(timer);
    // Right only when the buttons held are exactly the prompt's: a second button or a direction
    // beside it fails.
    if (current.Buttons != kPromptButtons[prompt.frame]) return 0;
    previous = current;
  }
}
