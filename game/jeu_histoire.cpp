// Story mode: the saved level and the ones after it, each a fight to its kill target followed by
// the quick-time event, until a defeat, a failed event or "Exit".
#include <aalib.h>
#include <ge.h>
#include <pspctrl.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "jeu.h"
#include "levels.h"
#include "lost.h"
#include "main.h"
#include "menu.h"
#include "pad.h"
#include "presentation.h"
#include "qte.h"
#include "text.h"

namespace {

constexpr int kLevelError = -1;
constexpr int kEnded = 1;
// The difficulty menu stands on the last level's background.
constexpr int kDifficultyBackground = kLevelCount - 1;

// Each free zombie entry spawns with a chance of 1 in 4000 a frame.
constexpr int kSpawnModulus = 4000;
constexpr int kLabelY = 5;
constexpr uint32_t kLabelColor = 0xc8ffffff;

int killTarget(int level) {
  return 30 + 5 * level;
}

// The pause menu's music entry switches channel 1; each level starts with it on.
class MusicSwitch {
 public:
  void toggle() {
    if (on_) {
      AalibStop(kMusicChannel);
    } else {
      AalibPlay(kMusicChannel);  // from the beginning
    }
    on_ = !on_;
  }

 private:
  bool on_ = true;
};

enum PauseChoice { kContinue = 1, kMusic, kExit };

// Runs the pause menu until "Continue" or "Exit"; true for "Exit". "Continue" leaves the music
// as it is: only its own entry switches it.
bool pauseAndLeave(Image* background, IntraFont* font, MusicSwitch& music) {
  for (;;) {
    const int choice =
        makeMenu(background, font, {"Continue", "Activate / Deactivate music", "Exit"});
    if (choice == kExit) return true;
    if (choice == kContinue) return false;
    if (choice == kMusic) music.toggle();
  }
}

// Story's end test: a frame in which the player falls and the target is reached is lost.
FightOutcome storyEnd(const FightResult& state, int target) {
  if (state.player.health <= 0) return FightOutcome::kLost;
  if (state.kills >= target) return FightOutcome::kPassed;
  return FightOutcome::kOngoing;
}

struct Level {
  LevelInfo info;
  std::string label;  // "Level: %i"; strPrint's storage holds the score text meanwhile
  int target;
};

FightResult playLevel(const Level& level, IntraFont* font, Weapon* weapons, ZombieKind* kinds,
                      Image* background, Image* mask) {
  FightSettings settings{};
  settings.font = font;
  settings.weapons = weapons;
  settings.kinds = kinds;
  settings.background = background;
  settings.mask = mask;
  settings.layout = level.info.layout;
  settings.pivotX = level.info.pivotX;
  settings.pivotY = level.info.pivotY;
  settings.zombieSlots = level.target;
  settings.spawnModulus = kSpawnModulus;
  // A damaged description must not pick a kind outside the table (or divide by zero).
  settings.kindChoice = std::clamp(level.info.kindCount, 1, kZombieKindCount);

  MusicSwitch music;
  FightRules rules;
  rules.clearEachFrame = false;
  rules.shotSound = ShotSoundRule::kPlayOrRewind;
  rules.endTest = [&](const FightResult& state) { return storyEnd(state, level.target); };
  // START is read after the end test, so it can still leave a level in the frame that ends it.
  rules.afterEndTest = [&](const SceCtrlData& pad, FightOutcome outcome) {
    if (held(pad, PSP_CTRL_START) && pauseAndLeave(background, font, music)) {
      return FightOutcome::kLeft;
    }
    return outcome;
  };
  rules.scoreText = [&](const FightResult& state) {
    return strPrint("Score: %i / %d", state.kills, level.target);
  };
  rules.drawOverHud = [&] {
    geIntraFontPrintScreenCentered(kLabelY, font, level.label.c_str(), kLabelColor);
  };

  // Story frames don't clear: each one's background covers the last.
  geClearScreen();
  return runFight(settings, rules);
}

void refillMagazines(Weapon* weapons) {
  for (int w = 0; w < kWeaponCount; ++w) weapons[w].roundsFired = 0;
}

}  // namespace

int jouerHistoire(IntraFont* font, Image* controls, Weapon* weapons, ZombieKind* kinds,
                  Image** backgrounds, Image** masks) {
  setDifficulty(weapons, backgrounds[kDifficultyBackground], font);

  for (int number = readNewLevel();;) {
    const std::optional<LevelInfo> info = readLevelInfo(number);
    if (!info) return kLevelError;
    const Level level{*info, strPrint("Level: %i", number), killTarget(number)};
    Image* background = backgrounds[number - 1];
    const FightResult result =
        playLevel(level, font, weapons, kinds, background, masks[number - 1]);
    refillMagazines(weapons);

    switch (result.outcome) {
      case FightOutcome::kLost:
        Lost(font, background, result.kills);
        transition();
        return kEnded;
      case FightOutcome::kPassed:
        transition();
        // A failed event saves nothing: the same level is offered again.
        if (QTE(controls) == 0) return kEnded;
        // The last level is played again once passed.
        number = std::min(number + 1, kLevelCount);
        writeLevel(number);
        break;
      default:  // left through "Exit"
        return kEnded;
    }
  }
}
