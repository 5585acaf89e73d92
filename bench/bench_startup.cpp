// The real program, headless, each run a fresh process: wall time from its start to the first
// frame of the main menu with CROSS held (so the splash is skipped), and the peak resident memory
// of a headless run. Medians of several runs, beside the machine's load.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "child_run.h"
#include "machine_load.h"
#include "summary.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 9;
constexpr double kStartGoalMs = 150.0;
constexpr double kMemoryGoalMb = 48.0;
// A minute of virtual time on the menu after start-up, for the memory a run settles at.
constexpr const char* kIdleTicks = "3600";

// The tick of the first swap that shows a menu label, read from a trace.
std::optional<long> firstMenuTick(const fs::path& trace) {
  std::ifstream in(trace);
  bool menuDrawn = false;
  for (std::string line; std::getline(in, line);) {
    if (line.find("\"text\":\"Exit Game\"") != std::string::npos) menuDrawn = true;
    if (menuDrawn && line.find("\"op\":\"swap\"") != std::string::npos)
      return std::atol(line.c_str() + line.find(':') + 1);
  }
  return std::nullopt;
}

}  // namespace

int main() {
  // A copy of data/: the game writes its log and saves beside its assets.
  const fs::path work =
      fs::temp_directory_path() / ("rotfall-bench-startup-" + std::to_string(getpid()));
  fs::create_directories(work);
  fs::copy(ROTFALL_DATA_DIR, work / "data", fs::copy_options::recursive);
  { std::ofstream(work / "cross.txt") << "0 CROSS\n"; }
  const std::vector<std::string> common = {"--headless", "--data-dir", (work / "data").string(),
                                           "--input", "cross.txt"};

  auto args = common;
  args.insert(args.end(), {"--ticks", "120", "--trace", "trace.jsonl"});
  bench::runProgram(ROTFALL_EXECUTABLE, work, args);
  const std::optional<long> menuTick = firstMenuTick(work / "trace.jsonl");
  if (!menuTick) {
    std::printf("start-up: no menu frame within 120 ticks\n");
    fs::remove_all(work);
    return 1;
  }

  std::vector<double> startMs, startCpuMs, peakMb;
  bool allEnded = true;
  for (int run = 0; run < kRuns; ++run) {
    args = common;
    args.insert(args.end(), {"--ticks", std::to_string(*menuTick + 1)});
    const bench::Child start = bench::runProgram(ROTFALL_EXECUTABLE, work, args);
    args = common;
    args.insert(args.end(), {"--ticks", kIdleTicks});
    const bench::Child idle = bench::runProgram(ROTFALL_EXECUTABLE, work, args);
    allEnded = allEnded && start.status == 0 && idle.status == 0;
    startMs.push_back(start.wallMs);
    startCpuMs.push_back(start.cpuMs);
    peakMb.push_back(std::max(start.peakMb, idle.peakMb));
  }
  fs::remove_all(work);

  // As for the fight frame, the verdict reads processor time: on a shared machine the wall
  // clock also counts the time spent waiting for a core. Both are printed.
  const double wall = bench::median(startMs), cpu = bench::median(startCpuMs),
               memory = bench::median(peakMb);
  const bool startOk = cpu <= kStartGoalMs, memoryOk = memory <= kMemoryGoalMb;
  std::printf("machine: %s\n", bench::machineLoad().c_str());
  std::printf(
      "start-up to the first menu frame (tick %ld), headless, CROSS held, median of %d: "
      "processor %.1f ms, wall %.1f ms (min %.1f, max %.1f; goal <= %.0f ms): %s\n",
      *menuTick, kRuns, cpu, wall, *std::min_element(startMs.begin(), startMs.end()),
      *std::max_element(startMs.begin(), startMs.end()), kStartGoalMs, startOk ? "met" : "MISSED");
  std::printf(
      "peak resident memory of a headless run (start-up and %s ticks on the menu): "
      "median %.1f MB of %d (goal <= %.0f MB): %s\n",
      kIdleTicks, memory, kRuns, kMemoryGoalMb, memoryOk ? "met" : "MISSED");
  if (!allEnded) std::printf("a run did not end with status 0\n");
  bench::addRow("start-up to the first menu frame", bench::format("%.1f ms (wall %.1f)", cpu, wall),
                bench::format("<= %.0f ms", kStartGoalMs), startOk && allEnded);
  bench::addRow("peak memory, headless run", bench::format("%.1f MB", memory),
                bench::format("<= %.0f MB", kMemoryGoalMb), memoryOk);
  return startOk && memoryOk && allEnded ? 0 : 1;
}
