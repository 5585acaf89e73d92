// Survival: one level, zombies until the player falls, the kill count into the high scores.
#include <cstdio>

#include "jeu.h"
#include "levels.h"
#include "lost.h"
#include "presentation.h"
#include "scores.h"
#include "text.h"

namespace {

constexpr int kZombieSlots = 10;
constexpr int kSpawnModulus = 300;
constexpr int kLevelError = -1;
constexpr int kPlayed = 1;

// The score text, rewritten at each kill and printed every frame.
class ScoreText {
 public:
  ScoreText() { set(0); }
  void set(int kills) { std::snprintf(text_, sizeof text_, "Score: %i", kills); }
  const char* c_str() const { return text_; }

 private:
  char text_[32];
};

FightResult fightUntilFallen(const FightSettings& settings) {
  ScoreText score;
  FightRules rules;
  rules.onKill = [&score](int kills) { score.set(kills); };
  rules.endTest = [](const FightResult& state) {
    return state.player.health <= 0 ? FightOutcome::kLost : FightOutcome::kOngoing;
  };
  rules.scoreText = [&score](const FightResult&) { return score.c_str(); };
  return runFight(settings, rules);
}

// A score above the lowest of the table takes its place under a typed name; the table is sorted
// and saved in any case.
void enterHighScore(int score, IntraFont* font, Image* background) {
  ScoreEntry table[kHighScoreCount]{};
  GetHighScore(table);
  DoLog("score loaded", kLogPath);
  if (table[0].score < score) table[0] = newHighScore(score, font, background);
  ListHighScore(table);
  WriteHighScore(table);
}

}  // namespace

int jouerSurvival(IntraFont* font, Weapon* weapons, ZombieKind* kinds, Image* background,
                  Image* mask, int level) {
  setDifficulty(weapons, background, font);

  const std::optional<LevelInfo> info = readLevelInfo(level);
  if (!info) return kLevelError;
  // Without a known path layout no zombie would ever come, and nothing else ends the fight.
  if (!layoutSpawnsZombies(info->layout)) {
    DoLog("Error reading level informations", kLogPath);
    return kLevelError;
  }

  const FightSettings settings{font,         weapons,       kinds,           background,
                               mask,         info->layout,  info->pivotX,    info->pivotY,
                               kZombieSlots, kSpawnModulus, kZombieKindCount};
  const FightResult result = fightUntilFallen(settings);

  Lost(font, background, result.kills);
  transition();
  enterHighScore(result.kills, font, background);
  transition();
  return kPlayed;
}
