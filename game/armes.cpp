#include "armes.h"

Weapon initWeapon(const char* name, const char* imagePath, int magazineSize, int fireMode,
                  int reloadFrames, int damage, int muzzleDistance, int muzzleAngle, float recoil) {
  Weapon weapon{};
  weapon.name = name;
  weapon.magazineSize = magazineSize;
  weapon.roundsFired = 0;
  weapon.fireMode = fireMode;
  weapon.reloadFrames = reloadFrames;
  weapon.cadenceCounter = 0;
  weapon.damage = damage;
  weapon.muzzleDistance = muzzleDistance;
  weapon.muzzleAngle = muzzleAngle;
  weapon.recoil = recoil;
  weapon.image = geLoadImage(imagePath);
  return weapon;
}
