#pragma once

// The debug text screen: nothing to set up on the desktop, stderr takes its place.
void pspDebugScreenInit();
