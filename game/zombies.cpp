/*
 * Builds game values: a zombie kind from a swizzled sprite sheet, a zombie at a position, and a
 * player with full health.
 */
#include "zombies.h"

ZombieKind creerImageZombi(Image* image, int frameCount, int health) {
  geSwizzle(image);
  ZombieKind kind{};
  kind.image = image;
  kind.frameCount = frameCount;
  // The sheet splits evenly into frames: 240 wide with 4 frames gives 60 each, so frameCount must
  // not be 0.
  kind.frameWidth = image->width / frameCount;
  kind.frameHeight = image->height;
  kind.health = health;
  return kind;
}

ZombieKind buildZombieKind(int index) {
  // index must lie within kZombieKindFigures; nothing here checks it.
  const ZombieKindFigures& f = kZombieKindFigures[static_cast<size_t>(index)];
  return creerImageZombi(geLoadImage(f.sheet), f.frameCount, f.health);
}

Zombie creerZombie(int kind, int motion, int health, float x, float y) {
  Zombie zombie{};
  zombie.health = health;
  zombie.alive = 1;
  zombie.x = x;
  zombie.y = y;
  zombie.kind = kind;
  zombie.frame = 0;
  zombie.frameTimer = 0;
  zombie.motion = motion;
  zombie.maxHealth = health;
  return zombie;
}

Player creerJoueur(float aimAngle) {
  Player player{};
  player.health = kFullHealth;
  player.reloadTimer = 0;
  player.triggerReady = 1;
  player.aimAngle = aimAngle;
  player.reloading = 0;
  return player;
}
