#include "test_entry.h"

#include <ge.h>
#include <pspctrl.h>
#include <pspkernel.h>

int padPainterEntry(int, char**) {
  geInit();
  geClearColor(0xff000000);
  for (;;) {
    SceCtrlData pad;
    sceCtrlReadBufferPositive(&pad, 1);
    if (pad.Buttons & PSP_CTRL_START) sceKernelExitGame();
    if (pad.Buttons & PSP_CTRL_SELECT) return kSelectStatus;
    geClearScreen();
    if (pad.Buttons & PSP_CTRL_CROSS)
      geFillRectScreen(0, 0, kCrossSquareSize, kCrossSquareSize, kCrossSquareColor);
    geFillRectScreen(pad.Lx, pad.Ly, kStickSquareSize, kStickSquareSize, 0xffffffff);
    geSwapBuffers();
  }
}
