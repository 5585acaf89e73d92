// Zombie kinds, zombies and the player: the state of a fight apart from the guns and the shots.
#pragma once

#include <array>

#include <ge.h>

struct ZombieKind {
  Image* image;     // walk cycle, frames side by side in one row; owned by the kind
  int frameCount;   // frames in the sheet, at least 1
  int frameWidth;   // sheet width / frameCount; columns left over on the right are never shown
  int frameHeight;  // sheet height
  int health;       // health a new zombie of this kind starts with
};

// What a zombie kind is built from.
struct ZombieKindFigures {
  const char* sheet;
  int frameCount;
  int health;
};

inline constexpr int kZombieKindCount = 4;

inline constexpr std::array<ZombieKindFigures, kZombieKindCount> kZombieKindFigures = {{
    {"Ennemis/basic.png", 12, 100},
    {"Ennemis/prof.png", 11, 130},
    {"Ennemis/female.png", 12, 160},
    {"Ennemis/hardone.png", 13, 200},
}};

// The kind for a loaded sheet; swizzles the sheet for faster drawing.
ZombieKind creerImageZombi(Image* image, int frameCount, int health);
// Kind index (0 to kZombieKindCount - 1), its sheet loaded from its figures.
ZombieKind buildZombieKind(int index);

// How a zombie's y changes as it walks.
enum ZombieMotion {
  kStraight = 1,
  kRising = 2,
  kDescending = 3,
};

struct Zombie {
  int health;           // dies at 0 or less
  unsigned char alive;  // 1 in play, 0 a free entry of the zombie table
  float x;              // left edge
  float y;              // top edge
  int kind;             // index into the zombie-kind table
  int frame;            // animation frame shown, 0 to the kind's frameCount - 1
  int frameTimer;       // frames since the animation last moved on
  int motion;           // a ZombieMotion
  int maxHealth;        // the starting health, which the health bar measures against
};

struct Player {
  float health;             // 100 at the start; lost at 0 or less
  int reloadTimer;          // reload frames counted so far
  int triggerReady;         // 1 when the gun may fire its next shot
  float aimAngle;           // degrees, 0 pointing right, positive upwards
  unsigned char reloading;  // 1 while a reload runs
};

inline constexpr float kFullHealth = 100.0f;

// A fresh zombie of kind, walking with motion from (x, y).
Zombie creerZombie(int kind, int motion, int health, float x, float y);
// A player at full health, trigger ready, not reloading, aiming at aimAngle.
Player creerJoueur(float aimAngle);
