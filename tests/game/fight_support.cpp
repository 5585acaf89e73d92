/*
 * Loads the fight's shared media the way the start-up does: it starts the audio kit with the shot
 * sound on kShotChannel, fills the shot, magazine and blood image globals, then returns the font,
 * every gun, every zombie kind and level 1's background and mask.
 */
#include "fight_support.h"

#include <aalib.h>

#include "game_support.h"
#include "main.h"

namespace gametest {

FightAssets loadFightAssets() {
  AalibInit();
  AalibLoad("Sounds/tir.wav", kShotChannel, 1);
  tirImage = geLoadImage("Images/tir.png");
  imgMagazine = geLoadImage("Images/magazine.png");
  lostBlood = geLoadImage("Images/death.png");
  FightAssets assets{};
  assets.font = loadSystemFont();
  for (int k = 0; k < kWeaponCount; ++k) assets.weapons[k] = buildWeapon(k);
  for (int k = 0; k < kZombieKindCount; ++k) assets.kinds[k] = buildZombieKind(k);
  assets.background = geLoadImage("Niveaux/1/Background.jpg");
  assets.mask = geLoadImage("Niveaux/1/cache.png");
  return assets;
}

}  // namespace gametest
