/*
 * Runs until START exits through the system or SELECT returns. Each pass reads the pad once, then
 * clears, draws from that one reading and swaps, so a frame never mixes two readings.
 */
#include "test_entry.h"

#include <ge.h>
#include <pspctrl.h>
#include <pspkernel.h>

#include <cstdio>

namespace {

void readALine() {
  // When the file cannot be opened, TRIANGLE does nothing and the tick goes on.
  std::FILE* file = std::fopen(kBlockingFile, "r");
  if (file == nullptr) return;
  char line[16];
  // What was read, or whether anything was, does not matter: only that the call may block.
  static_cast<void>(std::fgets(line, sizeof line, file));
  std::fclose(file);
}

}  // namespace

int padPainterEntry(int, char**) {
  geInit();
  geClearColor(0xff000000);
  for (;;) {
    SceCtrlData pad;
    sceCtrlReadBufferPositive(&pad, 1);
    if (pad.Buttons & PSP_CTRL_START) sceKernelExitGame();
    if (pad.Buttons & PSP_CTRL_SELECT) return kSelectStatus;
    if (pad.Buttons & PSP_CTRL_TRIANGLE) readALine();
    geClearScreen();
    if (pad.Buttons & PSP_CTRL_CROSS)
      geFillRectScreen(0, 0, kCrossSquareSize, kCrossSquareSize, kCrossSquareColor);
    // This is drawn after the CROSS square, so where the two overlap the white square covers the
    // red.
    geFillRectScreen(pad.Lx, pad.Ly, kStickSquareSize, kStickSquareSize, 0xffffffff);
    geSwapBuffers();
  }
}
