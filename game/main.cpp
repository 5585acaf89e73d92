#include "rotfall.h"

#include <ge.h>
#include <pspdebug.h>
#include <pspkernel.h>

PSP_MODULE_INFO("Rotfall", PSP_MODULE_USER, 1, 0);
PSP_HEAP_SIZE_KB(2048);

int rotfall_main(int, char*[]) {
  pspDebugScreenInit();
  geInit();
  sceKernelExitGame();
}
