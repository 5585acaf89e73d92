/*
 * Builds the guns from their start-up figures, draws the HUD's magazine gauge from a sprite sheet,
 * and creates and moves shots. buildWeapon passes one kWeaponFigures entry to initWeapon, and
 * applyDifficulty later rescales reload times from those same figures. The gauge is built from
 * strips of the sheet, all 11 pixels high and taken from its top row, with rounds placed 6 pixels
 * apart. creerTir turns the aim into a start point and a velocity, and stepShot advances that shot
 * once per frame.
 */
#include "armes.h"

#include <cmath>

#include "geometry.h"

namespace {

constexpr int kPieceHeight = 11;
// Rounds and ends stand this far apart and overlap, each later piece covering the one before.
constexpr int kRoundSpacing = 6;
constexpr uint32_t kReloadBarColor = 0xff1f1f1f;

// A strip of the sheet given by its left column and width; every piece is cut from row 0 and is
// kPieceHeight pixels high.
struct Piece {
  int sourceX;
  int width;
};

constexpr Piece kSpentRound = {0, 16};
constexpr Piece kLoadedRound = {16, 16};
constexpr Piece kLeftEnd = {32, 16};
constexpr Piece kRightEnd = {49, 16};
constexpr Piece kReloadLeft = {65, 10};
constexpr Piece kReloadRight = {75, 10};
constexpr Piece kReloadMiddle = {85, 7};

void drawPiece(int x, int y, Image* sheet, Piece piece) {
  geBlitImage(x, y, sheet, piece.sourceX, 0, piece.width, kPieceHeight, 1);
}

// Round i goes at x + 6 * (i + 1), so the first one clears the left end; a count of 0 or less
// draws nothing.
void drawRounds(int x, int y, int count, Image* sheet, Piece round) {
  for (int i = 0; i < count; ++i) drawPiece(x + kRoundSpacing + kRoundSpacing * i, y, sheet, round);
}

// With x 0 and a 7-round magazine, the bar is 42 wide from 12 to 54, the left cap sits at 6, the
// middle piece at 54 / 2 + 4 = 31 and the right cap at 48.
void drawReloadBar(int x, int y, int magazineSize, Image* sheet) {
  const int barWidth = kRoundSpacing * magazineSize;
  drawPiece(x + kRoundSpacing, y, sheet, kReloadLeft);
  geFillRectScreen(x + 2 * kRoundSpacing, y, barWidth, kPieceHeight, kReloadBarColor);
  drawPiece((x + barWidth + 2 * kRoundSpacing) / 2 + 4, y, sheet, kReloadMiddle);
  drawPiece(x + barWidth + kRoundSpacing, y, sheet, kReloadRight);
}

}  // namespace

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

Weapon buildWeapon(int index) {
  const WeaponFigures& f = kWeaponFigures[static_cast<size_t>(index)];
  return initWeapon(f.name, f.image, f.magazineSize, f.fireMode, f.reloadFrames, f.damage,
                    f.muzzleDistance, f.muzzleAngle, f.recoil);
}

void applyDifficulty(Weapon* weapons, double factor) {
  for (int k = 0; k < kWeaponCount; ++k) {
    // For example, 130 frames at factor 0.65 gives 84.5, which becomes 84.
    weapons[k].reloadFrames =
        static_cast<int>(factor * kWeaponFigures[static_cast<size_t>(k)].reloadFrames);
  }
}

// Index 3 (the last gun) gives 0.
int ChangeWeapon(int index) {
  return index < kWeaponCount - 1 ? index + 1 : 0;
}

void printMagazine(int x, int y, int magazineSize, int roundsFired, Image* sheet,
                   unsigned char reloading) {
  drawPiece(x, y, sheet, kLeftEnd);
  if (reloading != 0) {
    drawReloadBar(x, y, magazineSize, sheet);
  } else {
    // Spent rounds fill every slot first, then loaded ones are drawn over the leading slots: with
    // 7 rounds and 2 fired, slots 1 to 5 show loaded and slots 6 and 7 show spent.
    drawRounds(x, y, magazineSize, sheet, kSpentRound);
    drawRounds(x, y, magazineSize - roundsFired, sheet, kLoadedRound);
  }
  // For 7 rounds the right end sits at x + 48, so the gauge ends at x + 64, which is 6 * 7 + 22.
  drawPiece(x + kRoundSpacing * magazineSize + kRoundSpacing, y, sheet, kRightEnd);
}

Shot creerTir(int muzzleDistance, int muzzleAngle, int pivotX, int pivotY, float aimAngle) {
  const float muzzle = deg2rad(static_cast<float>(muzzleAngle) + aimAngle);
  const float heading = deg2rad(aimAngle);
  Shot shot{};
  // The sine is subtracted because screen y grows downwards while angles rise.
  shot.x = static_cast<float>(pivotX + muzzleDistance * std::cos(static_cast<double>(muzzle)));
  shot.y = static_cast<float>(pivotY - muzzleDistance * std::sin(static_cast<double>(muzzle)));
  shot.velocityX = static_cast<float>(kShotSpeed * std::cos(static_cast<double>(heading)));
  shot.velocityY = static_cast<float>(kShotSpeed * std::sin(static_cast<double>(heading)));
  shot.angle = aimAngle;
  shot.alive = 1;
  return shot;
}

void stepShot(Shot& shot, Image* sprite) {
  // The test uses the position from before this frame's move.
  if (isOutOfScreen(shot.x, shot.y, static_cast<float>(sprite->width),
                    static_cast<float>(sprite->height)) == 1) {
    shot.alive = 0;
  }
  shot.x += shot.velocityX;
  shot.y -= shot.velocityY;
  geDrawImageRotated(static_cast<int>(shot.x), static_cast<int>(shot.y), sprite, 1, shot.angle);
}
