// Pad reads: a button bit set and the analog stick (0-255, 0 at the top and left).
#pragma once

#include <cstdint>

enum PspCtrlButtons : unsigned int {
  PSP_CTRL_SELECT = 0x000001,
  PSP_CTRL_START = 0x000008,
  PSP_CTRL_UP = 0x000010,
  PSP_CTRL_RIGHT = 0x000020,
  PSP_CTRL_DOWN = 0x000040,
  PSP_CTRL_LEFT = 0x000080,
  PSP_CTRL_LTRIGGER = 0x000100,
  PSP_CTRL_RTRIGGER = 0x000200,
  PSP_CTRL_TRIANGLE = 0x001000,
  PSP_CTRL_CIRCLE = 0x002000,
  PSP_CTRL_CROSS = 0x004000,
  PSP_CTRL_SQUARE = 0x008000,
};

enum PspCtrlMode { PSP_CTRL_MODE_DIGITAL = 0, PSP_CTRL_MODE_ANALOG = 1 };

struct SceCtrlData {
  unsigned int TimeStamp;  // clock reading of the sample, microseconds
  unsigned int Buttons;
  unsigned char Lx;
  unsigned char Ly;
  unsigned char Rsrv[6];
};

int sceCtrlSetSamplingCycle(int cycle);
int sceCtrlSetSamplingMode(int mode);
// Waits for the next sample (the start of the next tick); fills count records with it.
int sceCtrlReadBufferPositive(SceCtrlData* pad, int count);
// Returns the sample of the current tick at once.
int sceCtrlPeekBufferPositive(SceCtrlData* pad, int count);
