// Runs the real program as a fresh process and measures it: wall and processor time, peak
// resident memory, exit status. Shared by the benchmarks that time whole runs.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

struct Child {
  double wallMs = 0;
  double cpuMs = 0;  // user and system
  double peakMb = 0;
  int status = -1;
};

// Runs program with args in folder, stdout and stderr to /dev/null.
inline Child runProgram(const char* program, const std::filesystem::path& folder,
                        const std::vector<std::string>& args) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    std::vector<char*> argv = {const_cast<char*>(program)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program, argv.data());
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

inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace bench
