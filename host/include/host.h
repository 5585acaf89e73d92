// The desktop program around the game: options, window or headless run, input, trace.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

// The game's entry, called with the program's arguments once the kits are wired to the host.
using Entry = int (*)(int argc, char** argv);

struct Screenshot {
  uint64_t tick;
  std::string file;
};

// Every option of the command line; see docs/architecture.md.
struct Options {
  std::string dataDir;       // empty: found beside the executable (see docs/architecture.md)
  std::optional<int> scale;  // else as settings.ini says
  bool fullscreen = false;
  bool mute = false;
  bool headless = false;
  std::optional<int64_t> seed;
  std::string inputFile;
  std::string recordFile;
  std::optional<uint64_t> ticks;
  std::vector<Screenshot> screenshots;
  std::string traceFile;
  bool noSleep = false;  // --no-sleep: play on when the window loses the focus
  bool help = false;     // --help, -h: print the options and end
  bool version = false;  // --version: print the version and end
};

// The options, one a line, as --help prints them.
extern const char* const kUsage;

// Parses argv into options. On a bad option returns nullopt and sets error to one line.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error);

// Runs the program as `rotfall [options]` does and returns its exit status: the entry's result
// (-1 gives 255), 0 after a system exit request or --ticks, 2 for a bad option or input script,
// 1 when there is no display for the window or the game already runs on the same save folder.
int run(int argc, char** argv, Entry entry);

// A headless run inside the calling process, for scenario tests: the same clock, input script,
// trace and exit handling as `--headless`, with the trace kept in memory.
struct HeadlessRun {
  std::string dataDir{};      // the game's folder (empty: as `rotfall`); the run plays in it
  std::string inputScript{};  // the text of an input script (not a file name)
  std::optional<int64_t> seed{};
  std::optional<uint64_t> ticks{};  // end the run when this tick is reached
  std::vector<Screenshot> screenshots{};
  bool record = false;  // keep the run's input script, as --record writes it
};

struct HeadlessResult {
  int status = 0;                      // as run() would return it
  std::vector<std::string> trace;      // one JSON object per line, as --trace writes them
  std::vector<std::string> recording;  // the script lines, when asked for
  std::string error;                   // the stderr line for a bad input script
};

HeadlessResult runHeadless(const HeadlessRun& run, Entry entry);

}  // namespace host
