// run() and runHeadless(): set up the runtime from the options, call the game's entry, and take
// the one way out whatever ended it.
#include "host.h"

#include <aalib_host.h>
#include <fileio.h>
#include <ge_host.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <system_error>

#include "controls.h"
#include "exit_request.h"
#include "folders.h"
#include "host_runtime.h"
#include "session.h"
#include "signal_watch.h"
#include "window.h"

namespace host {

const char* const kUsage =
    "usage: rotfall [options]\n"
    "  --data-dir DIR           the game's folder: its assets, and its saves written there\n"
    "                           (default: share/rotfall/ of the install, saves in\n"
    "                           $XDG_DATA_HOME/rotfall/; or data/ of a source tree)\n"
    "  --scale N                window size as a multiple of 480 x 272 (default 2)\n"
    "  --fullscreen             start in full screen (F11 or Alt+Enter toggles)\n"
    "  --mute                   no sound output\n"
    "  --no-sleep               play on when the window loses the focus\n"
    "  --headless               no window, no sound device, virtual clock\n"
    "  --seed N                 seed the game's random generator with N\n"
    "  --input FILE             read the pad and typed text from an input script\n"
    "  --record FILE            write the pad and typed text of this run as an input script\n"
    "  --ticks N                end when tick N is reached\n"
    "  --screenshot T:FILE.png  save the frame on display at tick T (repeatable)\n"
    "  --trace FILE             write the frame trace as JSON Lines\n"
    "  --version                print the version\n"
    "  -h, --help               print this help\n"
    "Controls: $XDG_CONFIG_HOME/rotfall/controls.ini (default ~/.config/rotfall/controls.ini)\n";

namespace {

namespace fs = std::filesystem;

// The game's relative paths work from its folder; the caller's folder comes back at the end.
class WorkingFolder {
 public:
  // ec tells whether the change worked.
  WorkingFolder(const fs::path& folder, std::error_code& ec) : previous_(fs::current_path()) {
    fs::current_path(folder, ec);
  }
  ~WorkingFolder() {
    std::error_code ec;
    fs::current_path(previous_, ec);
  }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

 private:
  fs::path previous_;
};

class Installed {
 public:
  explicit Installed(rt::Runtime& runtime) { rt::install(&runtime); }
  ~Installed() { rt::install(nullptr); }
  Installed(const Installed&) = delete;
  Installed& operator=(const Installed&) = delete;
};

void shutDownKits() {
  aalibShutdown();  // stops the sound before anything it might still read goes away
  geShutdown();
}

// Says on stderr which of the trace and the recording lost lines; true when neither did.
bool reportLostOutput(const Session& session) {
  bool whole = true;
  const std::pair<const char*, LineSink*> sinks[] = {{"--trace", session.trace},
                                                     {"--record", session.record}};
  for (const auto& [option, sink] : sinks) {
    if (sink == nullptr || sink->problem().empty()) continue;
    tell({std::string(option) + ": " + sink->problem()});
    whole = false;
  }
  return whole;
}

// The controls file is read once there is a window to use it: never without a display.
std::unique_ptr<Window> openWindow(const Session& session, std::string& error) {
  std::unique_ptr<Window> window = Window::open(session.window, error);
  if (!window) return nullptr;
  if (!window->notice().empty()) tell({window->notice()});
  if (!session.controlsFile.empty()) {
    std::vector<std::string> messages;
    window->useControls(loadControls(session.controlsFile, messages));
    tell(messages);
  }
  return window;
}

}  // namespace

void tell(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) std::cerr << "rotfall: " << line << '\n';
}

int play(const Session& session, Entry entry, int argc, char** argv, std::string& error) {
  std::optional<SignalWatch> signals;
  if (session.watchSignals) signals.emplace();
  const bool desktopWindow = !session.headless && !session.openDisplay;
  if (desktopWindow && !Window::displayNamed(error)) return kCannotRun;
  PlayFolder place;
  std::vector<std::string> notes;
  const PlayFolder::Outcome outcome = place.prepare(session.assetDir, session.saveDir, notes);
  tell(notes);
  if (outcome == PlayFolder::Outcome::kHeldElsewhere) {
    error = "the game is already running on \"" + session.saveDir.string() + "\"";
    return kCannotRun;
  }
  std::unique_ptr<Display> display;
  Window* window = nullptr;  // the desktop's, which has last words to say on a cut connection
  if (desktopWindow) {
    std::unique_ptr<Window> opened = openWindow(session, error);
    window = opened.get();
    display = std::move(opened);
  } else if (!session.headless) {
    display = session.openDisplay(error);
  }
  if (!session.headless && !display) return kCannotRun;
  std::error_code ec;
  WorkingFolder folder(place.path(), ec);
  if (ec) {
    error = "cannot enter the game's folder \"" + place.path().string() + "\": " + ec.message();
    return kBadUsage;
  }

  RuntimeSetup setup;
  if (session.makeClock) {
    setup.clock = session.makeClock();
  } else if (session.headless) {
    setup.clock = std::make_unique<VirtualClock>();
  } else {
    setup.clock = std::make_unique<RealClock>();
  }
  setup.display = display.get();
  setup.script = session.script;
  setup.seed = session.seed;
  setup.soundOutput = !session.headless && !session.mute;
  setup.ticks = session.ticks;
  setup.screenshots = session.screenshots;
  setup.screenshotFolder = session.saveDir / "screenshots";
  if (session.watchSignals) setup.exitSignalled = &SignalWatch::signalled;
  setup.sleepsUnfocused = session.sleepsUnfocused;
  setup.sleep = aalibSleep;
  setup.fullPath = [&](std::string_view path) {
    return locate(path, place.path(), session.assetDir).string();
  };
  setup.trace = session.trace;
  setup.record = session.record;
  HostRuntime runtime(std::move(setup));
  Installed installed(runtime);
  if (window) window->setLastWords([&runtime] { runtime.flush(); });

  int status = 0;
  try {
    runtime.start();
    // A status is one byte: -1 gives 255.
    status = entry(argc, argv) & 0xff;
  } catch (const ExitRequest&) {
    status = 0;
  }
  runtime.flush();
  shutDownKits();
  display.reset();
  const bool outputsWhole = reportLostOutput(session) && runtime.screenshotsSaved();
  return status == 0 && !outputsWhole ? kOutputLost : status;
}

namespace {

// The folders a run reads and writes: those of --data-dir, else found beside the executable. An
// install writes in the player's own folder, a source tree in its data/ folder.
std::string findFolders(const std::string& dataDir, Session& session) {
  if (!dataDir.empty()) {
    session.assetDir = session.saveDir = fs::absolute(dataDir);
    return {};
  }
  const fs::path exeFolder = executableFolder();
  const std::optional<DataFolder> found = findDataFolder(exeFolder);
  if (!found)
    return "no game data beside \"" + exeFolder.string() +
           "\": looked for share/rotfall/ and data/ in the folders above it (try --data-dir)";
  session.assetDir = found->path;
  session.saveDir = found->installed ? userDataHome() / "rotfall" : found->path;
  return {};
}

// Checks what can be checked before the game starts; returns the complaint, empty if all is well.
std::string checkPaths(Session& session) {
  if (!fs::is_directory(session.assetDir))
    return "--data-dir: no folder \"" + session.assetDir.string() + "\"";
  for (auto& shot : session.screenshots) {
    shot.file = fs::absolute(shot.file).string();
    const fs::path folder = fs::path(shot.file).parent_path();
    if (!fs::is_directory(folder))
      return "--screenshot: no folder \"" + folder.string() + "\" for \"" + shot.file + "\"";
  }
  return {};
}

}  // namespace

int fail(const std::string& message, int status) {
  tell({message});
  return status;
}

std::string scriptComplaint(const std::string& source, const ScriptError& e) {
  return "input script " + source + ", line " + std::to_string(e.line) + ": " + e.what;
}

std::optional<std::string> readScript(const fs::path& file, std::string& complaint) {
  const std::string name = "the input script \"" + file.string() + "\"";
  std::string text;
  // One byte past the bound tells a file that is too long from one that just fits.
  if (!readAtMost(file.c_str(), kMaxScriptBytes + 1, text)) {
    complaint = "cannot read " + name + ": " + std::strerror(errno);
    return std::nullopt;
  }
  if (text.size() > kMaxScriptBytes) {
    complaint =
        name + " is too long: a script holds at most " + std::to_string(kMaxScriptBytes) + " bytes";
    return std::nullopt;
  }
  return text;
}

int takeOptions(const Options& options, Session& session, RunOutputs& outputs) {
  std::string error;
  session.headless = options.headless;
  session.mute = options.mute;
  session.window.scale = options.scale;
  session.window.fullscreen = options.fullscreen;
  session.seed = options.seed;
  session.ticks = options.ticks;
  session.screenshots = options.screenshots;
  if (const std::string complaint = checkPaths(session); !complaint.empty())
    return fail(complaint, kBadUsage);

  if (!options.inputFile.empty()) {
    const auto text = readScript(options.inputFile, error);
    if (!text) return fail(error, kBadUsage);
    ScriptError scriptError;
    session.script = parseInputScript(*text, scriptError);
    if (!session.script) return fail(scriptComplaint(options.inputFile, scriptError), kBadUsage);
  }
  if (!options.traceFile.empty() && !(outputs.trace = FileLines::create(options.traceFile, error)))
    return fail("--trace: " + error, kBadUsage);
  if (!options.recordFile.empty() &&
      !(outputs.record = FileLines::create(options.recordFile, error)))
    return fail("--record: " + error, kBadUsage);
  session.trace = outputs.trace.get();
  session.record = outputs.record.get();
  return 0;
}

int run(int argc, char** argv, Entry entry) {
  std::string error;
  const auto options = parseOptions(argc, argv, error);
  if (!options) return fail(error, kBadUsage);
  if (options->help) {
    std::cout << kUsage;
    return 0;
  }
  if (options->version) {
    std::cout << "rotfall " << ROTFALL_VERSION << '\n';
    return 0;
  }
  Session session;
  if (std::string complaint = findFolders(options->dataDir, session); !complaint.empty())
    return fail(complaint, kCannotRun);
  RunOutputs outputs;
  if (const int status = takeOptions(*options, session, outputs); status != 0) return status;
  // The keyboard and gamepads are read only when no script plays the pad.
  const bool devicesPlay = !options->headless && options->inputFile.empty();
  if (devicesPlay) session.controlsFile = userConfigHome() / "rotfall" / "controls.ini";
  session.sleepsUnfocused = devicesPlay && !options->noSleep;
  session.watchSignals = true;

  if (options->headless && !options->ticks && options->inputFile.empty())
    tell({"--headless without --ticks or --input runs until it is stopped (Ctrl+C)"});
  const int status = play(session, entry, argc, argv, error);
  if (!error.empty()) return fail(error, status);
  return status;
}

HeadlessResult runHeadless(const HeadlessRun& run, Entry entry) {
  HeadlessResult result;
  Session session;
  if (std::string complaint = findFolders(run.dataDir, session); !complaint.empty()) {
    result.status = kCannotRun;
    result.error = std::move(complaint);
    return result;
  }
  session.seed = run.seed;
  session.ticks = run.ticks;
  session.screenshots = run.screenshots;
  if (std::string complaint = checkPaths(session); !complaint.empty()) {
    result.status = kBadUsage;
    result.error = std::move(complaint);
    return result;
  }
  ScriptError scriptError;
  session.script = parseInputScript(run.inputScript, scriptError);
  if (!session.script) {
    result.status = kBadUsage;
    result.error = scriptComplaint("(text)", scriptError);
    return result;
  }
  MemoryLines trace(result.trace);
  session.trace = &trace;
  MemoryLines recording(result.recording);
  if (run.record) session.record = &recording;

  static char programName[] = "rotfall";
  char* argv[] = {programName, nullptr};
  result.status = play(session, entry, 1, argv, result.error);
  return result;
}

}  // namespace host
