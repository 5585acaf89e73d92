// The one table `make bench` prints after every benchmark has run: each figure with its goal.
// A benchmark adds its rows to the file named by ROTFALL_BENCH_TABLE; run alone, it adds none.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace bench {

inline std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

inline std::string format(const char* pattern, ...) {
  char text[256];
  va_list args;
  va_start(args, pattern);
  std::vsnprintf(text, sizeof text, pattern, args);
  va_end(args);
  return text;
}

// Tab-separated: figure, measured, goal, verdict.
inline void addRow(const std::string& figure, const std::string& measured, const std::string& goal,
                   bool met) {
  const char* path = std::getenv("ROTFALL_BENCH_TABLE");
  if (path == nullptr || *path == '\0') return;
  std::ofstream(path, std::ios::app)
      << figure << '\t' << measured << '\t' << goal << '\t' << (met ? "met" : "MISSED") << '\n';
}

}  // namespace bench
