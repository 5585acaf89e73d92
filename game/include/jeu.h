// The fight both game modes play, and the two modes around it.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include <ge.h>
#include <pspctrl.h>

#include "armes.h"
#include "zombies.h"

// What ends a fight, as the mode's end test and pause menu decide it.
enum class FightOutcome {
  kOngoing,  // the fight goes on
  kLost,     // the player's health ran out
  kPassed,   // the kill target was reached (Story)
  kLeft,     // the player left through the pause menu (Story)
};

// How a shot restarts the shot sound on channel 17.
enum class ShotSoundRule {
  kRewindThenPlay,  // Survival: AalibRewind, then AalibPlay
  kPlayOrRewind,    // Story: AalibPlay when stopped, else AalibRewind
};

// The level and tables a fight is played with, supplied by the mode.
struct FightSettings {
  IntraFont* font;    // the HUD texts
  Weapon* weapons;    // the four shared guns, in switching order
  ZombieKind* kinds;  // the shared zombie kinds
  Image* background;  // drawn first each frame
  Image* mask;        // drawn over zombies, shots and gun
  int layout;         // path layout 1, 2 or 3; any other spawns nothing
  int pivotX;         // the gun pivot
  int pivotY;
  int zombieSlots;   // N: zombie-table entries visited each frame
  int spawnModulus;  // P: a free entry spawns with a chance of 1 in P a frame
  int kindChoice;    // a new zombie's kind is a random value modulo this
};

// What the fight hands the mode's hooks and back to the mode at its end.
struct FightResult {
  int kills = 0;
  Player player{};
  FightOutcome outcome = FightOutcome::kOngoing;
};

// Where Story and Survival play the same loop differently. Empty hooks do nothing.
struct FightRules {
  bool clearEachFrame = true;  // Story covers the last frame with its background instead
  ShotSoundRule shotSound = ShotSoundRule::kRewindThenPlay;
  // After each kill, with the new kill count (Survival rewrites its score text here).
  std::function<void(int kills)> onKill;
  // Once a frame after the zombie pass: kOngoing, or how the fight ends.
  std::function<FightOutcome(const FightResult& state)> endTest;
  // After the end test, with this frame's pad sample and the test's outcome; returns the
  // outcome to keep (Story's pause menu may turn any of them into kLeft).
  std::function<FightOutcome(const SceCtrlData& pad, FightOutcome outcome)> afterEndTest;
  // The score text printed at (5, 5) at the HUD step.
  std::function<const char*(const FightResult& state)> scoreText;
  // Drawn after the weapon name, last in the frame (Story's level label).
  std::function<void()> drawOverHud;
};

// The path layouts that spawn zombies: 1, 2 and 3. Any other spawns nothing.
bool layoutSpawnsZombies(int layout);

// A fight in progress: what runFight holds between two frames.
struct Fight {
  FightSettings settings;
  FightRules rules;
  FightResult state;  // kill count, player and, once decided, the outcome
  int weapon = 0;     // index of the current gun
  int liveZombies = 0;
  std::array<Shot, kShotTableSize> shots{};  // entry n holds round n of the current magazine
  std::vector<Zombie> zombies;               // settings.zombieSlots entries
  SceCtrlData previous{};                    // the pad sample of the frame before
};

// A fight as it starts: a new player aiming at 0, the Pistol, every table entry free, and the
// previous pad sample taken now.
Fight startFight(const FightSettings& settings, const FightRules& rules);
// Plays, draws and shows one frame; returns kOngoing, or how the fight ended in this frame.
FightOutcome playFightFrame(Fight& fight);

// Plays frames until the end test (or afterEndTest) gives an outcome; the frame that ends the
// fight is still drawn and shown. Creates and releases its own player, shot and zombie tables.
FightResult runFight(const FightSettings& settings, const FightRules& rules);

// How both modes open: the difficulty menu on background ("Trouble" 0.65, "Unbelievable" 1.75,
// anything else 1.0) scales the guns' reload times, then a blank frame is shown.
void setDifficulty(Weapon* weapons, Image* background, IntraFont* font);

// Survival: a random level until the player falls, then the high-score table. 1 when a game was
// played, -1 when the level's description can't be read.
int jouerSurvival(IntraFont* font, Weapon* weapons, ZombieKind* kinds, Image* background,
                  Image* mask, int level);

// Story: the saved level and the ones after it, until a defeat, a failed quick-time event or
// "Exit". 1 then, -1 when a level's description can't be read.
int jouerHistoire(IntraFont* font, Image* controls, Weapon* weapons, ZombieKind* kinds,
                  Image** backgrounds, Image** masks);
