// The system calls the game makes, each answered by the installed runtime: the clock moves only
// through waits and delays, and the pad is whatever the runtime says for the current tick.
#include <pspctrl.h>
#include <pspdebug.h>
#include <pspdisplay.h>
#include <pspkernel.h>
#include <psppower.h>
#include <psputils.h>

#include <runtime.h>

#include <cstdlib>

namespace {

SceCtrlData sampleOf(rt::Runtime& runtime) {
  const rt::PadState pad = runtime.pad();
  SceCtrlData data{};
  data.TimeStamp = static_cast<unsigned int>(runtime.nowUs());
  data.Buttons = pad.buttons;
  data.Lx = pad.lx;
  data.Ly = pad.ly;
  return data;
}

int fill(SceCtrlData* pad, int count) {
  if (count <= 0) return 0;
  const SceCtrlData sample = sampleOf(rt::current());
  for (int i = 0; i < count; ++i) pad[i] = sample;
  return count;
}

}  // namespace

// The desktop samples once a tick whatever is asked, so cycle and mode are only acknowledged.
int sceCtrlSetSamplingCycle(int) {
  return 0;
}
int sceCtrlSetSamplingMode(int) {
  return 0;
}

int sceCtrlReadBufferPositive(SceCtrlData* pad, int count) {
  rt::current().waitNextTick();
  return fill(pad, count);
}

int sceCtrlPeekBufferPositive(SceCtrlData* pad, int count) {
  return fill(pad, count);
}

int sceDisplayWaitVblankStart() {
  rt::current().waitNextTick();
  return 0;
}

int scePowerSetClockFrequency(int, int, int) {
  return 0;
}

int sceKernelDelayThread(unsigned int delay) {
  rt::current().delayUs(delay);
  return 0;
}

void sceKernelExitGame() {
  rt::current().exitGame();
  std::abort();  // not reached: exitGame never returns, which the compiler can't see through a
                 // virtual
}

void pspDebugScreenInit() {}

time_t sceKernelLibcTime(time_t* t) {
  const auto now = static_cast<time_t>(rt::current().seedTime());
  if (t) *t = now;
  return now;
}
