// The fight both game modes play, frame by frame, and the difficulty menu in front of them.
#include "jeu.h"

#include <aalib.h>
#include <pspctrl.h>
#include <pspdisplay.h>

#include <cstdlib>

#include "geometry.h"
#include "main.h"
#include "menu.h"
#include "pad.h"

namespace {

// Aiming moves one degree a frame, and only while the angle is inside plus or minus this limit.
// The recoil added in fire is not held to it.
constexpr float kAimLimit = 75.0f;
// The stick's vertical value aims up below this and down above kStickDown (0 is the top).
constexpr int kStickUp = 56;
// Stick values from 56 to 200 leave the aim as it is.
constexpr int kStickDown = 200;

// Frames a held trigger waits between two shots, by fire mode.
constexpr int kAutomaticCadence = 5;
constexpr int kSpreadCadence = 3;
// Fire mode 3 turns each shot by 0 to kSpreadDegrees - 1 extra degrees.
constexpr int kSpreadDegrees = 3;

// trySpawn adds no zombie while this many are live, however large the zombie table is.
constexpr int kLiveZombieCap = 10;
// New zombies start with their left edge in the last column of the 480-pixel-wide screen.
constexpr float kSpawnX = 479.0f;
// Feet lines of the spawn rows; a zombie's top is its feet line less its frame height.
constexpr int kGroundLine = 258;
// Feet line for layout 2, where every zombie climbs from 20 pixels below the straight row.
constexpr int kBottomLine = 278;
constexpr int kMiddleLine = 157;  // also where climbers and descenders of layout 3 level off
constexpr int kLowLine = 270;
// Feet line of layout 3's descenders, which walk down until their feet reach kMiddleLine.
constexpr int kTopLine = 38;
constexpr int kMixedRows = 3;

// Each frame, every zombie moves this many pixels left. Climbers also go up by kRise, or by
// kSteepRise in layout 2, and descenders go down by kDescent.
constexpr float kWalkStep = 0.75f;
constexpr double kSteepRise = 0.3075;  // layout 2
constexpr double kRise = 0.21;
constexpr double kDescent = 0.225;
// Each landed shot pushes a zombie this far right.
constexpr float kKnockBack = 2.25f;
// A climber that is hit drops 0.69 pixels, and in layout 2 a further 0.141, so 0.831 in all. A
// descender that is hit rises 0.74 pixels.
constexpr double kRisingHitDrop = 0.69;
constexpr double kSteepHitDrop = 0.141;  // layout 2, after kRisingHitDrop
constexpr double kDescendingHitLift = 0.74;
// Each sprite frame stays on screen for five game frames.
constexpr int kFramesPerSprite = 5;
// A zombie escapes once its right edge is left of x = 20, and the player then loses 10 health.
constexpr float kEscapeLine = 20.0f;
constexpr float kEscapeCost = 10.0f;

// A zombie's bar stands 20 pixels above its top; its red part is inset by one pixel.
constexpr int kZombieBarRise = 20;
constexpr int kZombieBarWidth = 32;
constexpr int kZombieBarHeight = 6;
// Full health fills 30 of the bar's 32 pixels, leaving the one-pixel inset on each side.
constexpr int kZombieBarFill = 30;  // pixels of red at full health
constexpr uint32_t kZombieBarBack = 0x96000000;
constexpr uint32_t kZombieBarColor = 0x960000b7;

// The player's bar: a 102 x 10 frame with one pixel of red a health point inside it.
constexpr int kHealthBarX = 350;
constexpr int kHealthBarY = 10;
constexpr int kHealthBarWidth = 102;
constexpr int kHealthBarHeight = 10;
constexpr uint32_t kHealthBarBack = 0x82000000;
constexpr uint32_t kHealthBarColor = 0x820000b7;
constexpr int kGaugeX = 10;
constexpr int kGaugeY = 260;
constexpr int kScoreX = 5;
constexpr int kScoreY = 5;
constexpr uint32_t kScoreColor = 0xffffffff;
constexpr int kWeaponNameX = 10;
constexpr int kWeaponNameY = 235;
constexpr uint32_t kWeaponNameColor = 0xff0080ff;

// Taken from a level description. Any other value spawns no zombies (see layoutSpawnsZombies).
enum Layout { kStraightLayout = 1, kRisingLayout = 2, kMixedLayout = 3 };

// y moves by a fraction worked out in double precision and kept as a float.
void shiftY(Zombie& zombie, double by) {
  zombie.y = static_cast<float>(zombie.y + by);
}

// Up is tested first, so up wins when both are held. The D-pad and the stick aim alike.
void aim(Player& player, const SceCtrlData& pad) {
  const bool up = held(pad, PSP_CTRL_UP) || pad.Ly < kStickUp;
  const bool down = held(pad, PSP_CTRL_DOWN) || pad.Ly > kStickDown;
  if (up && player.aimAngle < kAimLimit) {
    player.aimAngle += 1;
  } else if (down && player.aimAngle > -kAimLimit) {
    player.aimAngle -= 1;
  }
}

// A manual reload starts only when the magazine is partly spent and no reload is running.
// reloadStep then carries it out.
void startManualReload(Player& player, const Weapon& weapon, const SceCtrlData& pad) {
  if (held(pad, PSP_CTRL_SQUARE) && player.reloading == 0 && weapon.roundsFired > 0) {
    player.reloading = 1;
  }
}

// The counter only grows while the trigger is not ready. Reaching the cadence rearms the trigger
// and restarts the count. At cadence 5, a shot fired in frame N clears the trigger, and the
// counter reaches 5 in frame N+5, when the next shot can fire.
void countCadence(Player& player, Weapon& weapon, int cadence) {
  if (player.triggerReady == 0) weapon.cadenceCounter += 1;
  if (weapon.cadenceCounter >= cadence) {
    player.triggerReady = 1;
    weapon.cadenceCounter = 0;
  }
}

// Mode 1 rearms only in the frame cross goes from held to released, so each press fires at most
// once. Modes 2 and 3 rearm after a frame count. Any other mode never rearms.
void rearmTrigger(Player& player, Weapon& weapon, const SceCtrlData& pad,
                  const SceCtrlData& previous) {
  switch (weapon.fireMode) {
    case 1:
      if (held(previous, PSP_CTRL_CROSS) && !held(pad, PSP_CTRL_CROSS)) player.triggerReady = 1;
      break;
    case 2:
      countCadence(player, weapon, kAutomaticCadence);
      break;
    case 3:
      countCadence(player, weapon, kSpreadCadence);
      break;
    default:
      break;
  }
}

// kRewindThenPlay rewinds and plays at every shot. The other rule starts the sound when it is
// stopped, and otherwise only rewinds it.
void playShotSound(ShotSoundRule rule) {
  if (rule == ShotSoundRule::kRewindThenPlay) {
    AalibRewind(kShotChannel);
    AalibPlay(kShotChannel);
  } else if (AalibGetStatus(kShotChannel) == AALIB_STATUS_STOPPED) {
    AalibPlay(kShotChannel);
  } else {
    AalibRewind(kShotChannel);
  }
}

// A gun whose magazine is spent never fires, even when a switch has cleared its reload: the
// round would have no shot-table entry.
void fire(Fight& fight, Weapon& weapon, const SceCtrlData& pad) {
  Player& player = fight.state.player;
  if (!held(pad, PSP_CTRL_CROSS) || player.triggerReady != 1 || player.reloading != 0 ||
      weapon.roundsFired >= weapon.magazineSize) {
    return;
  }
  playShotSound(fight.rules.shotSound);
  int muzzleAngle = weapon.muzzleAngle;
  // Adds 0, 1 or 2 degrees, because rand() % 3 gives one of these three values.
  if (weapon.fireMode == 3) muzzleAngle += std::rand() % kSpreadDegrees;
  // Shots are stored by round number, so round k of each magazine reuses slot k. The shot table
  // must hold magazineSize entries.
  fight.shots[static_cast<size_t>(weapon.roundsFired)] =
      creerTir(weapon.muzzleDistance, muzzleAngle, fight.settings.pivotX, fight.settings.pivotY,
               player.aimAngle);
  weapon.roundsFired += 1;
  // Recoil lifts the aim after each shot.
  player.aimAngle += weapon.recoil;
  player.triggerReady = 0;
}

// Runs when the magazine is empty or a reload is under way, counting one frame per call. With
// reloadFrames at 60, frames 1 to 59 keep reloading and frame 60 refills. An empty magazine
// therefore starts its reload on its own.
void reloadStep(Player& player, Weapon& weapon) {
  if (weapon.roundsFired < weapon.magazineSize && player.reloading != 1) return;
  player.reloadTimer += 1;
  if (player.reloadTimer < weapon.reloadFrames) {
    player.reloading = 1;
  } else {
    weapon.roundsFired = 0;
    player.reloadTimer = 0;
    player.reloading = 0;
  }
}

// The reload timer is kept: the next reload of any gun goes on from it.
void switchWeapon(Fight& fight, const SceCtrlData& pad) {
  // Acts only in the frame triangle goes down, so holding it switches once.
  if (!newlyPressed(pad, fight.previous, PSP_CTRL_TRIANGLE)) return;
  fight.weapon = ChangeWeapon(fight.weapon);
  fight.state.player.reloading = 0;
}

Weapon& currentWeapon(Fight& fight) {
  return fight.settings.weapons[fight.weapon];
}

// Only the current magazine's rounds are visited: others keep their state, unseen.
void moveShots(Fight& fight) {
  const int rounds = currentWeapon(fight).roundsFired;
  for (int i = 0; i < rounds; ++i) {
    Shot& shot = fight.shots[static_cast<size_t>(i)];
    if (shot.alive == 1) stepShot(shot, tirImage);
  }
}

struct SpawnRow {
  int feetLine;
  int motion;
};

SpawnRow mixedRow(int row) {
  switch (row) {
    case 0:
      return {kMiddleLine, kStraight};
    case 1:
      return {kLowLine, kRising};
    default:
      return {kTopLine, kDescending};
  }
}

// The first value lies in 1 to modulus - 1 and the second in 0 to modulus - 1. They match about
// once in modulus tries, so roughly 1 in 300 a frame per free entry in survival. Modulus must be
// at least 2. Both random values are drawn before the cap and layout tests.
void trySpawn(Fight& fight, Zombie& entry) {
  const int modulus = fight.settings.spawnModulus;
  const int r1 = std::rand();
  const int r2 = std::rand();
  if (r1 % (modulus - 1) + 1 != r2 % modulus) return;
  if (fight.liveZombies >= kLiveZombieCap) return;
  const int layout = fight.settings.layout;
  if (!layoutSpawnsZombies(layout)) return;
  // Index 0 to kindChoice - 1, so kindChoice must be at least 1 and at most the size of the kind
  // table.
  const int kindIndex = std::rand() % fight.settings.kindChoice;
  const ZombieKind& kind = fight.settings.kinds[kindIndex];
  SpawnRow row = {kGroundLine, kStraight};
  if (layout == kRisingLayout) row = {kBottomLine, kRising};
  if (layout == kMixedLayout) row = mixedRow(std::rand() % kMixedRows);
  entry = creerZombie(kindIndex, row.motion, kind.health, kSpawnX,
                      static_cast<float>(row.feetLine - kind.frameHeight));
  fight.liveZombies += 1;
}

// Runs once for each shot that lands, so two shots in one frame apply the damage, knock-back and y
// correction twice.
void takeHit(Zombie& zombie, int damage, int layout) {
  zombie.health -= damage;
  zombie.x += kKnockBack;
  if (zombie.motion == kRising) {
    shiftY(zombie, kRisingHitDrop);
    if (layout == kRisingLayout) shiftY(zombie, kSteepHitDrop);
  } else if (zombie.motion == kDescending) {
    shiftY(zombie, -kDescendingHitLift);
  }
}

// Every live shot of the current magazine is tested against the box of the zombie's frame. A shot
// that hits dies, so zombies later in the table can no longer be struck by it in this pass.
void testHits(Fight& fight, Zombie& zombie, const ZombieKind& kind) {
  const Weapon& weapon = currentWeapon(fight);
  const float shotW = static_cast<float>(tirImage->width);
  const float shotH = static_cast<float>(tirImage->height);
  for (int j = 0; j < weapon.roundsFired; ++j) {
    Shot& shot = fight.shots[static_cast<size_t>(j)];
    if (shot.alive != 1) continue;
    if (doesCollisionHappend(shot.x, shot.y, shotW, shotH, zombie.x, zombie.y,
                             static_cast<float>(kind.frameWidth),
                             static_cast<float>(kind.frameHeight)) == 1) {
      shot.alive = 0;
      takeHit(zombie, weapon.damage, fight.settings.layout);
    }
  }
}

// The wrap is tested every call, so a frame index out of range is also brought back to 0.
void animate(Zombie& zombie, const ZombieKind& kind) {
  zombie.frameTimer += 1;
  if (zombie.frameTimer >= kFramesPerSprite) {
    zombie.frameTimer = 0;
    zombie.frame += 1;
  }
  if (zombie.frame >= kind.frameCount) zombie.frame = 0;
}

void drawZombieHealth(const Zombie& zombie) {
  geFillRectScreen(static_cast<int>(zombie.x), static_cast<int>(zombie.y - kZombieBarRise),
                   kZombieBarWidth, kZombieBarHeight, kZombieBarBack);
  // Integer scaling: 65 health out of 130 gives 15 red pixels. At zero or below, only the dark
  // back is drawn.
  const int fill = zombie.health * kZombieBarFill / zombie.maxHealth;
  if (fill > 0) {
    geFillRectScreen(static_cast<int>(zombie.x + 1),
                     static_cast<int>(zombie.y - (kZombieBarRise - 1)), fill, kZombieBarHeight - 2,
                     kZombieBarColor);
  }
}

// joinLine is the top y at which the feet stand on kMiddleLine. Climbers level off there only in
// layout 3. An unhit climber with 60-pixel frames starts at 210 and climbs 0.21 a frame, so it
// reaches 97 after about 540 frames.
void walk(Zombie& zombie, const ZombieKind& kind, int layout) {
  const float joinLine = static_cast<float>(kMiddleLine - kind.frameHeight);
  zombie.x -= kWalkStep;
  if (zombie.motion == kRising) {
    shiftY(zombie, layout == kRisingLayout ? -kSteepRise : -kRise);
    if (layout == kMixedLayout && zombie.y <= joinLine) zombie.motion = kStraight;
  } else if (zombie.motion == kDescending) {
    shiftY(zombie, kDescent);
    if (zombie.y >= joinLine) zombie.motion = kStraight;
  }
}

// Frame n is cut from the sheet's single row at column n times the frame width.
void drawZombie(const Zombie& zombie, const ZombieKind& kind) {
  geBlitImage(static_cast<int>(zombie.x), static_cast<int>(zombie.y), kind.image,
              zombie.frame * kind.frameWidth, 0, kind.frameWidth, kind.frameHeight, 1);
}

// A zombie killed in this frame is still drawn where it fell, but it has left the table: it
// neither escapes nor costs the player health.
void playZombie(Fight& fight, Zombie& zombie) {
  // The order is hits, the kill, animation, bar, walk, drawing, then the escape test. The escape
  // test therefore uses the position after this frame's step.
  const ZombieKind& kind = fight.settings.kinds[zombie.kind];
  testHits(fight, zombie, kind);
  const bool killed = zombie.health <= 0;
  if (killed) {
    fight.state.kills += 1;
    fight.liveZombies -= 1;
    zombie.alive = 0;
    // onKill receives the new total of kills.
    if (fight.rules.onKill) fight.rules.onKill(fight.state.kills);
  }
  animate(zombie, kind);
  drawZombieHealth(zombie);
  walk(zombie, kind, fight.settings.layout);
  drawZombie(zombie, kind);
  if (!killed && zombie.x + static_cast<float>(kind.frameWidth) < kEscapeLine) {
    fight.liveZombies -= 1;
    zombie.alive = 0;
    fight.state.player.health -= kEscapeCost;
  }
}

// Free entries try to spawn and live ones play, in table order. A zombie spawned in an entry
// starts to move on the next frame. An entry freed in this frame is not refilled before the next
// pass.
void zombiePass(Fight& fight) {
  for (Zombie& zombie : fight.zombies) {
    if (zombie.alive == 0) {
      trySpawn(fight, zombie);
    } else {
      playZombie(fight, zombie);
    }
  }
}

// The mode's end test runs first, then afterEndTest may replace its outcome, as the story pause
// does.
FightOutcome endTest(Fight& fight, const SceCtrlData& pad) {
  FightOutcome outcome =
      fight.rules.endTest ? fight.rules.endTest(fight.state) : FightOutcome::kOngoing;
  if (fight.rules.afterEndTest) outcome = fight.rules.afterEndTest(pad, outcome);
  return outcome;
}

void drawPlayerHealth(const Player& player) {
  geFillRectScreen(kHealthBarX, kHealthBarY, kHealthBarWidth, kHealthBarHeight, kHealthBarBack);
  // Health is truncated to whole pixels, so 100 health fills 100 of the bar's 102 pixels.
  const int fill = static_cast<int>(player.health);
  if (fill > 0) {
    geFillRectScreen(kHealthBarX + 1, kHealthBarY + 1, fill, kHealthBarHeight - 2, kHealthBarColor);
  }
}

// The gun is drawn rotated about the pivot and the mask after it, so the mask lies over the gun.
// Bars and texts come last, on top of both.
void drawHud(Fight& fight) {
  const FightSettings& settings = fight.settings;
  const Player& player = fight.state.player;
  const Weapon& weapon = currentWeapon(fight);
  geDrawImageRotated(settings.pivotX, settings.pivotY, weapon.image, 1, player.aimAngle);
  geDrawImage(0, 0, settings.mask);
  drawPlayerHealth(player);
  printMagazine(kGaugeX, kGaugeY, weapon.magazineSize, weapon.roundsFired, imgMagazine,
                player.reloading);
  if (fight.rules.scoreText) {
    geIntraFontPrintScreen(kScoreX, kScoreY, settings.font, fight.rules.scoreText(fight.state),
                           kScoreColor);
  }
  geIntraFontPrintScreen(kWeaponNameX, kWeaponNameY, settings.font, weapon.name, kWeaponNameColor);
  if (fight.rules.drawOverHud) fight.rules.drawOverHud();
}

}  // namespace

// Only layouts 1 to 3 spawn zombies. Any other value leaves the zombie table empty for the whole
// fight.
bool layoutSpawnsZombies(int layout) {
  return layout == kStraightLayout || layout == kRisingLayout || layout == kMixedLayout;
}

// The previous pad is read here, so a button already held when the fight starts does not count as
// a new press in the first frame.
Fight startFight(const FightSettings& settings, const FightRules& rules) {
  Fight fight{settings, rules, {}, 0, 0, {}, {}, {}};
  fight.state.player = creerJoueur(0.0f);
  fight.zombies.assign(static_cast<size_t>(settings.zombieSlots), Zombie{});
  sceCtrlPeekBufferPositive(&fight.previous, 1);
  return fight;
}

FightOutcome playFightFrame(Fight& fight) {
  Player& player = fight.state.player;
  if (fight.rules.clearEachFrame) geClearScreen();
  SceCtrlData pad{};
  sceCtrlPeekBufferPositive(&pad, 1);
  geDrawImage(0, 0, fight.settings.background);

  // This is the weapon from before this frame's switch: every step up to switchWeapon acts on it.
  Weapon& weapon = currentWeapon(fight);
  aim(player, pad);
  startManualReload(player, weapon, pad);
  // Rearming comes before firing, so a trigger rearmed in this frame can fire in it.
  rearmTrigger(player, weapon, pad, fight.previous);
  fire(fight, weapon, pad);
  // Comes after fire, so the round that empties the magazine starts its reload in the same frame.
  reloadStep(player, weapon);
  switchWeapon(fight, pad);

  moveShots(fight);
  zombiePass(fight);
  const FightOutcome outcome = endTest(fight, pad);
  drawHud(fight);
  sceDisplayWaitVblankStart();
  geSwapBuffers();
  // Kept for the press and release tests of the next frame.
  fight.previous = pad;
  fight.state.outcome = outcome;
  return outcome;
}

FightResult runFight(const FightSettings& settings, const FightRules& rules) {
  Fight fight = startFight(settings, rules);
  // The loop stops at the first frame whose outcome is not kOngoing, and that outcome stays in the
  // returned state.
  while (playFightFrame(fight) == FightOutcome::kOngoing) {
  }
  return fight.state;
}

namespace {

// makeMenu returns the 1-based entry: 1 gives 0.65 and 3 gives 1.75. Entry 2, or any other value,
// gives 1.0.
double chooseDifficulty(Image* background, IntraFont* font) {
  switch (makeMenu(background, font, {"Trouble", "Hell", "Unbelievable"})) {
    case 1:
      return 0.65;
    case 3:
      return 1.75;
    default:
      return 1.0;
  }
}

}  // namespace

void setDifficulty(Weapon* weapons, Image* background, IntraFont* font) {
  applyDifficulty(weapons, chooseDifficulty(background, font));
  geClearScreen();
  geSwapBuffers();
}
