// The machine's load, printed beside every figure: the machines are shared, and a figure taken
// while other work runs is read with that in mind.
#pragma once

#include <fstream>
#include <string>

namespace bench {

// The 1, 5 and 15 minute load averages and the number of cores, as one phrase.
inline std::string machineLoad() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  std::ifstream cpus("/sys/devices/system/cpu/online");
  std::string online;
  cpus >> online;
  return "load " + one + " " + five + " " + fifteen + " (1, 5, 15 min) on cpus " + online;
}

}  // namespace bench
