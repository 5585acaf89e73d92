// The game's own fight frame at its busiest, logic and drawing, against the bare composition of
// the same scene through the graphics kit (bench_ge's fight frame) in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "fight_scene.h"
#include "jeu.h"
#include "main.h"
#include "runtime.h"
#include "summary.h"

namespace {

using namespace benchscene;

constexpr double kFrameGoalUs = 500.0;
constexpr double kRatioGoal = 1.3;
constexpr int kMachinegun = 3;
// Every shot table entry holds a shot in flight; the Machinegun has fired all but three of its
// rounds, so it keeps firing every third frame with no reload while the benchmark runs.
constexpr int kRoundsFired = 67;
constexpr int kFramesBetweenShots = 3;

// No display, no trace, a virtual clock, CROSS held: the Machinegun fires whenever it may.
class TriggerHeld final : public rt::Runtime {
 public:
  uint64_t nowUs() override { return now_; }
  void waitNextTick() override { now_ = (rt::tickAt(now_) + 1) * rt::kTickUs; }
  void delayUs(uint64_t us) override { now_ += us; }
  rt::PadState pad() override { return {PSP_CTRL_CROSS, 128, 128}; }
  void present(const uint32_t*) override {}
  bool soundOutput() override { return false; }
  int64_t seedTime() override { return 0; }
  bool tracing() override { return false; }
  void trace(std::string_view) override {}
  [[noreturn]] void exitGame() override { std::abort(); }

 private:
  uint64_t now_ = 0;
};

// Ten zombies alive on the ground row and every shot above them, so each frame tests every shot
// against every zombie and none is retired by a hit.
Fight busiestFight(const FightSettings& settings, const FightRules& rules) {
  Fight fight = startFight(settings, rules);
  fight.weapon = kMachinegun;
  const Scene scene;
  for (int i = 0; i < kZombies; ++i) {
    fight.zombies[i] = creerZombie(i % kZombieKindCount, kStraight, 100000,
                                   float(scene.zombies[i].x), float(258 - kZombieH));
  }
  fight.liveZombies = kZombies;
  for (int i = 0; i < kShots; ++i) {
    const SDL_Point at = scene.shots[i];
    fight.shots[i] = creerTir(0, 0, at.x, 20 + at.y % 150, scene.shotAngles[i] / 4);
  }
  settings.weapons[kMachinegun].roundsFired = kRoundsFired;
  return fight;
}

// Puts back what three frames changed, without allocating.
void restore(Fight& fight, const Fight& start, Weapon& gun, const Weapon& startGun) {
  fight.state = start.state;
  fight.shots = start.shots;
  std::copy(start.zombies.begin(), start.zombies.end(), fight.zombies.begin());
  fight.previous = start.previous;
  gun = startGun;
}

void BM_SurvivalFrame(benchmark::State& state) {
  KitScene kit(pictures());
  TriggerHeld runtime;
  rt::install(&runtime);
  tirImage = kit.shot();
  imgMagazine = kit.magazine();
  Weapon weapons[kWeaponCount];
  for (int k = 0; k < kWeaponCount; ++k) {
    const WeaponFigures& f = kWeaponFigures[size_t(k)];
    weapons[k] = {
        f.name,           f.magazineSize, 0,        f.fireMode, f.reloadFrames, 0, f.damage,
        f.muzzleDistance, f.muzzleAngle,  f.recoil, kit.gun()};
  }
  ZombieKind kinds[kZombieKindCount];
  for (ZombieKind& kind : kinds) kind = creerImageZombi(kit.zombies(), kZombieFrames, 100);
  const FightSettings settings{kit.font(), weapons,  kinds, kit.background(), kit.mask(), 1, 60,
                               200,        kZombies, 300,   kZombieKindCount};
  FightRules rules;
  rules.scoreText = [](const FightResult&) { return kPrintText; };

  const Fight start = busiestFight(settings, rules);
  const Weapon startGun = weapons[kMachinegun];
  Fight fight = start;
  long frame = 0;
  for (auto _ : state) {
    if (frame++ % kFramesBetweenShots == 0) restore(fight, start, weapons[kMachinegun], startGun);
    playFightFrame(fight);
  }
  rt::install(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  registerBenchmark("BM_KitFightFrame", BM_KitFightFrame);
  registerBenchmark("BM_SurvivalFrame", BM_SurvivalFrame);
  const auto m = runBenchmarks(argc, argv);
  if (!m.count("BM_KitFightFrame") || !m.count("BM_SurvivalFrame"))
    return 0;  // filtered: no verdict
  const auto bare = m.at("BM_KitFightFrame"), game = m.at("BM_SurvivalFrame");
  const double ratio = game.cpuUs / bare.cpuUs;
  const bool ok = game.cpuUs <= kFrameGoalUs && ratio <= kRatioGoal;
  std::printf(
      "\nSurvival frame (10 zombies, Machinegun firing every 3rd frame, 70 shots), median "
      "processor time: %.1f us (goal <= %.0f us); bare fight-frame composition %.1f us; "
      "ratio %.2f (goal <= %.1f): %s\n",
      game.cpuUs, kFrameGoalUs, bare.cpuUs, ratio, kRatioGoal, ok ? "met" : "MISSED");
  std::printf("  (wall clock: Survival frame %.1f us, bare composition %.1f us)\n", game.realUs,
              bare.realUs);
  bench::addRow("busiest Survival frame / bare fight frame",
                bench::format("%.1f / %.1f us = %.2f", game.cpuUs, bare.cpuUs, ratio),
                bench::format("<= %.0f us, <= %.1f", kFrameGoalUs, kRatioGoal), ok);
  return ok ? 0 : 1;
}
