// Zombie kinds: the sprite sheet and starting health of each sort of zombie.
#pragma once

#include <ge.h>

struct ZombieKind {
  Image* image;     // walk cycle, frames side by side in one row; owned by the kind
  int frameCount;   // frames in the sheet, at least 1
  int frameWidth;   // sheet width / frameCount; columns left over on the right are never shown
  int frameHeight;  // sheet height
  int health;       // health a new zombie of this kind starts with
};

// The kind for a loaded sheet; swizzles the sheet for faster drawing.
ZombieKind creerImageZombi(Image* image, int frameCount, int health);
