// What a test entry needs to play a fight or a game mode: the shared pictures, guns and zombie
// kinds loaded from the data folder as the start-up loads them.
#pragma once

#include <array>

#include <ge.h>

#include "armes.h"
#include "zombies.h"

namespace gametest {

struct FightAssets {
  IntraFont* font;
  std::array<Weapon, kWeaponCount> weapons;
  std::array<ZombieKind, kZombieKindCount> kinds;
  Image* background;  // level 1's
  Image* mask;
};

// Loads them, with the shot sprite, the magazine sheet and the blood curtain into their globals;
// starts the audio kit with the shot sound on its channel. Call inside a run, after geInit.
FightAssets loadFightAssets();

}  // namespace gametest
