// One run of the game as the hosts set it up: the desktop's run() and runHeadless(), and the
// browser's page, each fill a Session and hand it to play().
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clock.h"
#include "host.h"
#include "host_runtime.h"
#include "input_script.h"
#include "line_sink.h"
#include "window.h"

namespace host {

inline constexpr int kBadUsage = 2;
inline constexpr int kCannotRun = 1;  // no display, no data folder, or the save folder taken
inline constexpr int kOutputLost = 3;
// After a signal the status is this plus its number, as a shell reports a process it killed.
inline constexpr int kSignalStatusBase = 128;

// Everything a run needs, with every path already absolute: the run changes folder.
struct Session {
  std::filesystem::path assetDir;  // what the game reads
  std::filesystem::path saveDir;   // where it writes: assetDir itself, or the player's own folder
  bool headless = true;
  bool mute = false;
  std::optional<int> scale;  // --scale; else as the settings say
  bool fullscreen = false;   // --fullscreen; else as the settings say
  RendererChoice renderer = RendererChoice::kAuto;
  VsyncChoice vsync = VsyncChoice::kAuto;
  LineSink* frameStats = nullptr;      // --frame-stats: the CSV, and the summary at the end
  std::filesystem::path controlsFile;  // empty: the default controls
  std::filesystem::path settingsFile;  // empty: the default settings, never written
  bool sleepsUnfocused = false;
  std::optional<int64_t> seed;
  std::optional<InputScript> script;
  std::optional<uint64_t> ticks;
  std::vector<Screenshot> screenshots;
  LineSink* trace = nullptr;
  LineSink* record = nullptr;
  bool watchSignals = false;
  // Another host's display in place of the desktop window (unless headless); nullptr with the
  // error set when it can't be had.
  std::function<std::unique_ptr<Display>(std::string& error)> openDisplay;
  // Another host's clock; empty: the real clock with a display, the virtual one headless.
  std::function<std::unique_ptr<Clock>()> makeClock;
};

// Plays the session; returns the exit status, with error set to the stderr line when the run
// could not start.
int play(const Session& session, Entry entry, int argc, char** argv, std::string& error);

// Reads a whole input script, up to kMaxScriptBytes; nullopt with the complaint otherwise.
std::optional<std::string> readScript(const std::filesystem::path& file, std::string& complaint);
// The stderr line for a bad line of an input script read from source.
std::string scriptComplaint(const std::string& source, const ScriptError& e);

// Lines for the player on stderr, each after "rotfall: ".
void tell(const std::vector<std::string>& lines);
// Tells the message and gives status back.
int fail(const std::string& message, int status);

// The files a run writes as it goes.
struct RunOutputs {
  std::unique_ptr<FileLines> trace;
  std::unique_ptr<FileLines> record;
  std::unique_ptr<FileLines> frameStats;
};

// Sets the session's run from the options (all but the folders, which must be set, the controls,
// the settings and sleeping): the mode, window, seed, ticks, screenshots, input script, trace and
// recording, every file checked. Returns 0, or the exit status after telling what is wrong.
int takeOptions(const Options& options, Session& session, RunOutputs& outputs);

}  // namespace host
