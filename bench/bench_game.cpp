// A whole Survival game of ten virtual minutes, headless, each run a fresh process on a fresh copy
// of data/: 60 Hz frames per second and the run's peak resident memory. The recorded
// script keeps the Machinegun firing through every fight; a traced run first checks that it still
// does, since a game changed under the script would spend its ten minutes on a menu.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child_run.h"
#include "machine_load.h"
#include "summary.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 5;
constexpr int kTicks = 36000;
constexpr double kFramesGoal = 5000.0;
constexpr double kMemoryGoalMb = 48.0;
constexpr double kMachinegunShareGoal = 0.8;
// The seed the script was recorded under.
constexpr const char* kSeed = "1";

// The share of shown frames that print "Machinegun", the weapon name of the fight's HUD.
double machinegunShare(const fs::path& trace) {
  std::ifstream in(trace);
  long frames = 0, firing = 0;
  bool machinegun = false;
  for (std::string line; std::getline(in, line);) {
    if (line.find("\"text\":\"Machinegun\"") != std::string::npos) machinegun = true;
    if (line.find("\"op\":\"swap\"") != std::string::npos) {
      ++frames;
      firing += machinegun;
      machinegun = false;
    }
  }
  return frames == 0 ? 0.0 : static_cast<double>(firing) / static_cast<double>(frames);
}

// A fresh copy of data/ under work: every run starts with no saves.
fs::path freshData(const fs::path& work) {
  const fs::path data = work / "data";
  fs::remove_all(data);
  fs::copy(ROTFALL_DATA_DIR, data, fs::copy_options::recursive);
  return data;
}

std::vector<std::string> gameArgs(const fs::path& data) {
  return {"--headless",   "--data-dir", data.string(),         "--seed", kSeed, "--input",
          ROTFALL_SCRIPT, "--ticks",    std::to_string(kTicks)};
}

}  // namespace

int main() {
  const fs::path work =
      fs::temp_directory_path() / ("rotfall-bench-game-" + std::to_string(getpid()));
  fs::create_directories(work);

  auto traced = gameArgs(freshData(work));
  traced.insert(traced.end(), {"--trace", "trace.jsonl"});
  const bench::Child check = bench::runProgram(ROTFALL_EXECUTABLE, work, traced);
  const double share = machinegunShare(work / "trace.jsonl");

  std::vector<double> framesPerSecond, cpuFramesPerSecond, peakMb;
  bool allEnded = check.status == 0;
  for (int run = 0; run < kRuns; ++run) {
    const bench::Child game =
        bench::runProgram(ROTFALL_EXECUTABLE, work, gameArgs(freshData(work)));
    allEnded = allEnded && game.status == 0;
    framesPerSecond.push_back(kTicks / (game.wallMs / 1e3));
    cpuFramesPerSecond.push_back(kTicks / (game.cpuMs / 1e3));
    peakMb.push_back(game.peakMb);
  }
  fs::remove_all(work);

  // As for start-up, the verdict reads processor time: on a shared machine the wall clock also
  // counts the time spent waiting for a core. Both are printed.
  const double wallFps = bench::median(framesPerSecond), fps = bench::median(cpuFramesPerSecond);
  const double memory = bench::median(peakMb);
  const bool scriptOk = share >= kMachinegunShareGoal;
  const bool fpsOk = fps >= kFramesGoal, memoryOk = memory <= kMemoryGoalMb;
  std::printf("machine: %s\n", bench::machineLoad().c_str());
  std::printf("Survival game script: the Machinegun in %.0f%% of the frames (goal >= %.0f%%): %s\n",
              share * 100, kMachinegunShareGoal * 100, scriptOk ? "met" : "MISSED");
  std::printf(
      "Survival game, %d ticks (10 virtual minutes), headless, median of %d: processor %.0f "
      "frames per second, wall %.0f (goal >= %.0f): %s\n",
      kTicks, kRuns, fps, wallFps, kFramesGoal, fpsOk ? "met" : "MISSED");
  std::printf("peak resident memory of that game: median %.1f MB of %d (goal <= %.0f MB): %s\n",
              memory, kRuns, kMemoryGoalMb, memoryOk ? "met" : "MISSED");
  if (!allEnded) std::printf("a run did not end with status 0\n");
  bench::addRow("Survival script: frames with the Machinegun", bench::format("%.0f%%", share * 100),
                bench::format(">= %.0f%%", kMachinegunShareGoal * 100), scriptOk);
  bench::addRow("10-minute Survival game, frames/s",
                bench::format("%.0f (wall %.0f)", fps, wallFps),
                bench::format(">= %.0f", kFramesGoal), fpsOk && allEnded);
  bench::addRow("peak memory, that game", bench::format("%.1f MB", memory),
                bench::format("<= %.0f MB", kMemoryGoalMb), memoryOk);
  return scriptOk && fpsOk && memoryOk && allEnded ? 0 : 1;
}
