// The defeat screen both modes show when the player falls.
#pragma once

#include <ge.h>

// The level's background under a sliding blood curtain, "You lose!" and the score, until CIRCLE.
// Leaves the clear colour at 0xff282828 and the font at size 13.
void Lost(IntraFont* font, Image* background, int score);
