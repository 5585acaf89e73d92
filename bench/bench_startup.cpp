// The real program, headless, each run a fresh process: wall time from its start to the first
// frame of the main menu with CROSS held (so the splash is skipped), and the peak resident memory
// of a headless run. Medians of several runs, beside the machine's load.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "machine_load.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 9;
constexpr double kStartGoalMs = 150.0;
constexpr double kMemoryGoalMb = 48.0;
// A minute of virtual time on the menu after start-up, for the memory a run settles at.
constexpr const char* kIdleTicks = "3600";

struct Child {
  double wallMs = 0;
  double cpuMs = 0;  // user and system
  double peakMb = 0;
  int status = -1;
};

// Runs the program with args in folder, stdout and stderr to /dev/null.
Child runProgram(const fs::path& folder, const std::vector<std::string>& args) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    std::vector<char*> argv = {const_cast<char*>(ROTFALL_EXECUTABLE)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(ROTFALL_EXECUTABLE, argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  Child child;
  child.wallMs = std::chrono::duration<double, std::milli>(end - start).count();
  const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  child.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
  child.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  child.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return child;
}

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

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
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
  runProgram(work, args);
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
    const Child start = runProgram(work, args);
    args = common;
    args.insert(args.end(), {"--ticks", kIdleTicks});
    const Child idle = runProgram(work, args);
    allEnded = allEnded && start.status == 0 && idle.status == 0;
    startMs.push_back(start.wallMs);
    startCpuMs.push_back(start.cpuMs);
    peakMb.push_back(std::max(start.peakMb, idle.peakMb));
  }
  fs::remove_all(work);

  // As for the fight frame, the verdict reads processor time: on a shared machine the wall
  // clock also counts the time spent waiting for a core. Both are printed.
  const double wall = median(startMs), cpu = median(startCpuMs), memory = median(peakMb);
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
  return startOk && memoryOk && allEnded ? 0 : 1;
}
