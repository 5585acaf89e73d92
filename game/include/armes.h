// The guns: one Weapon record each, built once at start-up and shared by every game.
#pragma once

#include <ge.h>

struct Weapon {
  const char* name;    // display name; points to a string that lives as long as the program
  int magazineSize;    // rounds in a full magazine
  int roundsFired;     // rounds fired from this magazine (0 = full); also the next shot's slot
  int fireMode;        // 1 semi-automatic, 2 automatic, 3 automatic with spread
  int reloadFrames;    // length of a reload in frames, scaled by each game's difficulty
  int cadenceCounter;  // frames since the last shot (fire modes 2 and 3)
  int damage;          // health a hit takes from a zombie
  int muzzleDistance;  // pixels from the gun pivot to where a shot starts
  int muzzleAngle;     // degrees added to the aim angle to find that point
  float recoil;        // degrees the aim climbs after every shot
  Image* image;        // the gun sprite, owned by the record
};

// A weapon with a full magazine, its sprite loaded from imagePath.
Weapon initWeapon(const char* name, const char* imagePath, int magazineSize, int fireMode,
                  int reloadFrames, int damage, int muzzleDistance, int muzzleAngle, float recoil);
