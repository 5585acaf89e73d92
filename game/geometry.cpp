#include "geometry.h"

namespace {

constexpr double kPi = 3.141592653589793;

}  // namespace

float deg2rad(float degrees) {
  // The quotient is a float; only the product with pi is widened.
  const float halfTurns = degrees / 180.0f;
  return static_cast<float>(halfTurns * kPi);
}

int isOutOfScreen(float x, float y, float w, float h) {
  return x + w < 0 || kScreenWidth < x || y + h < 0 || kScreenHeight < y ? 1 : 0;
}

int doesCollisionHappend(float x1, float y1, float w1, float h1, float x2, float y2, float w2,
                         float h2) {
  return x2 <= x1 + w1 && y2 <= y1 + h1 && x1 <= x2 + w2 && y1 <= y2 + h2 ? 1 : 0;
}
