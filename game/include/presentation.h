// What stands between screens: the start-up splash pictures, the loading bar and the transition.
#pragma once

#include <ge.h>

// Shows the three splash pictures, each closed over by the next from the top and bottom edges,
// about three seconds each; CROSS held skips the rest. Leaves the last frame on the display.
void showSplash();

// Draws the loading screen with blocks progress blocks (1 to 9) and shows it.
void printLoading(Image* loading, int blocks);

// Fades the frame being left to black. Lasts about a quarter of a second, reads no input and
// leaves the font, the clear colour and every image as it found them.
void transition();
