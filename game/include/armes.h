// The guns and their shots: one Weapon record each, built once at start-up and shared by every
// game, the magazine gauge of the fight's HUD, and the Shot records the fight keeps in flight.
#pragma once

#include <algorithm>
#include <array>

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

// What a gun is built from. The reload time here is the start-up one that every game scales by
// its own difficulty.
struct WeaponFigures {
  const char* name;
  const char* image;
  int magazineSize;
  int fireMode;
  int reloadFrames;
  int damage;
  int muzzleDistance;
  int muzzleAngle;
  float recoil;
};

inline constexpr int kWeaponCount = 4;

// The four guns in switching order: Pistol, Uzi, M16, Machinegun.
inline constexpr std::array<WeaponFigures, kWeaponCount> kWeaponFigures = {{
    {"Pistol", "Armes/357magnum.png", 7, 1, 130, 30, 52, 5, 0.5f},
    {"Uzi", "Armes/uzi.png", 25, 2, 110, 20, 59, 6, 1.0f},
    {"M16", "Armes/m16.png", 30, 2, 130, 15, 66, 6, 1.25f},
    {"Machinegun", "Armes/machinegun.png", 70, 3, 200, 10, 66, 7, 2.0f},
}};

// The largest magazine: one shot-table entry for each of its rounds.
inline constexpr int kShotTableSize =
    std::max_element(kWeaponFigures.begin(), kWeaponFigures.end(),
                     [](const WeaponFigures& a, const WeaponFigures& b) {
                       return a.magazineSize < b.magazineSize;
                     })
        ->magazineSize;

// A weapon with a full magazine, its sprite loaded from imagePath.
Weapon initWeapon(const char* name, const char* imagePath, int magazineSize, int fireMode,
                  int reloadFrames, int damage, int muzzleDistance, int muzzleAngle, float recoil);
// Gun index (0 to kWeaponCount - 1) built from its figures.
Weapon buildWeapon(int index);
// Sets every gun's reload time to its start-up time times factor, truncated: each game scales
// the same start-up figures, whatever an earlier game chose.
void applyDifficulty(Weapon* weapons, double factor);

// The gun after index in switching order, back to the first after the last.
int ChangeWeapon(int index);

// The magazine gauge at (x, y) from the sheet's pieces: loaded rounds from the left, spent ones
// on the right, or a dark bar while reloading. 6 * magazineSize + 22 pixels wide.
void printMagazine(int x, int y, int magazineSize, int roundsFired, Image* sheet,
                   unsigned char reloading);

// One bullet in flight. (x, y) is the top-left of a box the size of the shot sprite for moving
// and hit tests, and the centre of the rotated sprite when drawn.
struct Shot {
  float x;
  float y;
  float velocityX;  // added to x every frame
  float velocityY;  // subtracted from y every frame: positive rises
  float angle;      // the aim when fired, degrees; the sprite's rotation
  int alive;        // 1 in flight, 0 retired
};

// Shot speed, pixels a frame.
inline constexpr int kShotSpeed = 8;

// A shot leaving the muzzle (muzzleDistance and muzzleAngle from the pivot, turned with the aim)
// and flying along the aim itself.
Shot creerTir(int muzzleDistance, int muzzleAngle, int pivotX, int pivotY, float aimAngle);

// One frame of a live shot: retired once its box has left the screen, but moved and drawn with
// sprite in that frame all the same.
void stepShot(Shot& shot, Image* sprite);
