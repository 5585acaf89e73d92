#include "zombies.h"

ZombieKind creerImageZombi(Image* image, int frameCount, int health) {
  geSwizzle(image);
  ZombieKind kind{};
  kind.image = image;
  kind.frameCount = frameCount;
  kind.frameWidth = image->width / frameCount;
  kind.frameHeight = image->height;
  kind.health = health;
  return kind;
}
