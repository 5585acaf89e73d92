// run() and runHeadless(): set up the runtime from the options, call the game's entry, and take
// the one way out whatever ended it.
#include "host.h"

#include <aalib_host.h>
#include <fileio.h>
#include <ge_host.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <system_error>

#include "controls.h"
#include "exit_request.h"
#include "folders.h"
#include "frame_stats.h"
#include "host_runtime.h"
#include "session.h"
#include "settings.h"
#include "signal_watch.h"
#include "system_ui/system_ui.h"
#include "window.h"

namespace host {

const char* const kUsage =
    "usage: rotfall [options]\n"
    "  --data-dir DIR           the game's folder: its assets, and its saves written there\n"
    "                           (default: share/rotfall/ of the install, saves in\n"
    "                           $XDG_DATA_HOME/rotfall/; or data/ of a source tree)\n"
    "  --scale N                window size as a multiple of 480 x 272 (default: as last\n"
    "                           left, else 2)\n"
    "  --fullscreen             start in full screen (F11 or Alt+Enter toggles; default: as\n"
    "                           last left)\n"
    "  --mute                   no sound output (the volume is + and -, or the HOME menu)\n"
    "  --no-sleep               play on when the window loses the focus\n"
    "  --headless               no window, no sound device, virtual clock\n"
    "  --seed N                 seed the game's random generator with N\n"
    "  --input FILE             read the pad and typed text from an input script\n"
    "  --record FILE            write the pad and typed text of this run as an input script\n"
    "  --ticks N                end when tick N is reached\n"
    "  --screenshot T:FILE.png  save the frame on display at tick T (repeatable)\n"
    "  --trace FILE             write the frame trace as JSON Lines\n"
    "  --frame-stats FILE       write a CSV line for each frame shown in the window, and a\n"
    "                           summary at the end (F3 shows the figures in a corner)\n"
    "  --renderer auto|gpu|software\n"
    "                           draw with the graphics card, or scale on the processor\n"
    "                           (default auto: the processor when the card's renderer is\n"
    "                           itself software)\n"
    "  --vsync auto|on|off      vertical sync (default auto: on for a 60 Hz display)\n"
    "  --version                print the version\n"
    "  -h, --help               print this help\n"
    "Controls: $XDG_CONFIG_HOME/rotfall/controls.ini (default ~/.config/rotfall/controls.ini)\n"
    "Volume, full screen and window size: settings.ini beside it\n";

namespace {

namespace fs = std::filesystem;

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
                                                     {"--record", session.record},
                                                     {"--frame-stats", session.frameStats}};
  for (const auto& [option, sink] : sinks) {
    if (sink == nullptr || sink->problem().empty()) continue;
    tell({std::string(option) + ": " + sink->problem()});
    whole = false;
  }
  return whole;
}

// The controls file is read once there is a window to use it: never without a display.
std::unique_ptr<Window> openWindow(const Session& session, const Settings& settings,
                                   Controls& controls, std::string& error) {
  const WindowOptions options{.scale = session.scale.value_or(settings.scale),
                              .fullscreen = session.fullscreen || settings.fullscreen,
                              .renderer = session.renderer,
                              .vsync = session.vsync};
  std::unique_ptr<Window> window = Window::open(options, error);
  if (!window) return nullptr;
  if (!window->notice().empty()) tell({window->notice()});
  if (!session.controlsFile.empty()) {
    std::vector<std::string> messages;
    controls = loadControls(session.controlsFile, messages);
    window->useControls(controls);
    tell(messages);
  }
  return window;
}

Settings readSettings(const Session& session) {
  if (session.settingsFile.empty()) return {};
  std::vector<std::string> messages;
  Settings settings = loadSettings(session.settingsFile, messages);
  tell(messages);
  return settings;
}

// Saves each change at once, so a crash keeps it; a folder that can't take it is told once.
SystemUi::SaveSettings settingsSaver(const Session& session) {
  if (session.settingsFile.empty()) return {};
  return [file = session.settingsFile, told = false](const Settings& settings) mutable {
    std::string error;
    if (saveSettings(file, settings, error) || told) return;
    tell({error + "; the settings hold for this run"});
    told = true;
  };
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
  const Settings settings = readSettings(session);
  Controls controls = defaultControls();
  std::unique_ptr<Display> display;
  Window* window = nullptr;  // the desktop's, which has last words to say on a cut connection
  if (desktopWindow) {
    std::unique_ptr<Window> opened = openWindow(session, settings, controls, error);
    window = opened.get();
    display = std::move(opened);
  } else if (!session.headless) {
    display = session.openDisplay(error);
  }
  if (!session.headless && !display) return kCannotRun;

  RuntimeSetup setup;
  if (session.makeClock) {
    setup.clock = session.makeClock();
  } else if (session.headless) {
    setup.clock = std::make_unique<VirtualClock>();
  } else if (window) {
    // Waiting on the window's events takes a key's time the moment it comes.
    setup.clock = std::make_unique<RealClock>(RealClock::sleepThread,
                                              [window](int ms) { window->waitForEvent(ms); });
  } else {
    setup.clock = std::make_unique<RealClock>();
  }
  std::optional<FrameStats> frameStats;
  if (display) frameStats.emplace(session.frameStats);
  setup.display = display.get();
  setup.script = session.script;
  setup.seed = session.seed;
  setup.soundOutput = !session.headless && !session.mute;
  setup.ticks = session.ticks;
  setup.screenshots = session.screenshots;
  if (!place.path().empty()) setup.screenshotFolder = place.path() / "screenshots";
  if (session.watchSignals) setup.exitSignalled = &SignalWatch::signalled;
  setup.sleepsUnfocused = session.sleepsUnfocused;
  setup.sleep = aalibSleep;
  setup.trace = session.trace;
  setup.record = session.record;
  SystemUi ui(controls, settings, settingsSaver(session));
  setup.ui = &ui;
  if (frameStats) {
    setup.frameStats = &*frameStats;
    ui.attachFrameStats(&*frameStats);
  }
  HostRuntime runtime(std::move(setup));
  Installed installed(runtime);
  if (window) window->setLastWords([&runtime] { runtime.finish(); });

  int status = 0;
  try {
    runtime.start();
    // A status is one byte: -1 gives 255.
    status = entry(argc, argv) & 0xff;
  } catch (const ExitRequest&) {
    status = signals && SignalWatch::signalled() ? kSignalStatusBase + SignalWatch::signal() : 0;
  }
  runtime.finish();
  if (session.frameStats && frameStats) {
    session.frameStats->flush();
    std::cout << "rotfall: " << frameStats->summary()
              << (window ? " (" + window->presenter() + ")" : std::string()) << std::endl;
  }
  shutDownKits();
  display.reset();
  // Both are asked: each prints its own lines about what was lost.
  const bool recordsWhole = reportLostOutput(session);
  const bool screenshotsWhole = runtime.screenshotsSaved();
  const bool outputsWhole = recordsWhole && screenshotsWhole;
  return status == 0 && !outputsWhole ? kOutputLost : status;
}

namespace {

std::string quotedPath(const fs::path& path) {
  return std::string("\"").append(path.string()).append("\"");
}

// The folders a run reads and writes: those of --data-dir, else found beside the executable. An
// install writes in the player's own folder, a source tree in its data/ folder. status gets the
// exit status that goes with the complaint.
std::string findFolders(const std::string& dataDir, Session& session, int& status) {
  if (!dataDir.empty()) {
    std::error_code ec;
    session.assetDir = session.saveDir = fs::absolute(dataDir, ec);
    status = kBadUsage;
    return ec ? "--data-dir: cannot use " + quotedPath(dataDir) + ": " + ec.message() : "";
  }
  const fs::path exeFolder = executableFolder();
  const std::optional<DataFolder> found = findDataFolder(exeFolder);
  status = kCannotRun;
  if (!found)
    return "no game data beside " + quotedPath(exeFolder) +
           ": looked for share/rotfall/ and data/ in the folders above it (try --data-dir)";
  session.assetDir = found->path;
  session.saveDir = found->installed ? userDataHome() / "rotfall" : found->path;
  return {};
}

// Why folder is not a folder the run can use, for option; empty when it is.
std::string folderComplaint(const char* option, const fs::path& folder, const fs::path& named) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return {};
  std::string complaint = std::string(option) + ": ";
  if (ec && ec != std::errc::no_such_file_or_directory)
    return complaint + "cannot use " + quotedPath(folder) + ": " + ec.message();
  complaint += "no folder " + quotedPath(folder);
  return named == folder ? complaint : complaint + " for " + quotedPath(named);
}

// Two options naming one file would write over each other: the same path, or the same file.
bool sameFile(const fs::path& a, const fs::path& b) {
  // weakly_canonical keeps a relative path relative when nothing of it exists yet.
  const auto full = [](const fs::path& path, std::error_code& ec) {
    return fs::weakly_canonical(fs::absolute(path, ec), ec);
  };
  std::error_code ecA, ecB;
  if (full(a, ecA) == full(b, ecB) && !ecA && !ecB) return true;
  return fs::equivalent(a, b, ecA);
}

// Checks what can be checked before the game starts; returns the complaint, empty if all is well.
std::string checkPaths(Session& session) {
  if (std::string complaint = folderComplaint("--data-dir", session.assetDir, session.assetDir);
      !complaint.empty())
    return complaint;
  for (auto& shot : session.screenshots) {
    std::error_code ec;
    const fs::path file = fs::absolute(shot.file, ec);
    if (ec) return "--screenshot: cannot use " + quotedPath(shot.file) + ": " + ec.message();
    shot.file = file.string();
    if (std::string complaint = folderComplaint("--screenshot", file.parent_path(), file);
        !complaint.empty())
      return complaint;
  }
  return {};
}

// The files a run writes, checked before any is made: none may be another's.
std::string checkOutputs(const Options& options) {
  std::vector<std::pair<std::string, fs::path>> outputs;
  if (!options.traceFile.empty()) outputs.emplace_back("--trace", options.traceFile);
  if (!options.recordFile.empty()) outputs.emplace_back("--record", options.recordFile);
  if (!options.frameStatsFile.empty())
    outputs.emplace_back("--frame-stats", options.frameStatsFile);
  const size_t streams = outputs.size();
  for (const Screenshot& shot : options.screenshots)
    outputs.emplace_back("--screenshot", shot.file);
  // Screenshots may share a file among themselves: the later picture wins.
  for (size_t i = 0; i < streams; ++i) {
    for (size_t j = i + 1; j < outputs.size(); ++j) {
      if (sameFile(outputs[i].second, outputs[j].second))
        return outputs[i].first + " and " + outputs[j].first + " both name " +
               quotedPath(outputs[j].second) + ": each needs a file of its own";
    }
  }
  return {};
}

// Before anything is opened: a standard stream closed by the caller (2>&-) would otherwise be the
// next file opened, and a message would land in a trace or a recording.
void reopenClosedStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int null = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null != -1 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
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
  session.scale = options.scale;
  session.fullscreen = options.fullscreen;
  session.renderer = options.renderer;
  session.vsync = options.vsync;
  session.seed = options.seed;
  session.ticks = options.ticks;
  session.screenshots = options.screenshots;
  if (const std::string complaint = checkPaths(session); !complaint.empty())
    return fail(complaint, kBadUsage);
  if (const std::string complaint = checkOutputs(options); !complaint.empty())
    return fail(complaint, kBadUsage);

  if (!options.inputFile.empty()) {
    const auto text = readScript(options.inputFile, error);
    if (!text) return fail(error, kBadUsage);
    ScriptError scriptError;
    session.script = parseInputScript(*text, scriptError);
    if (!session.script) return fail(scriptComplaint(options.inputFile, scriptError), kBadUsage);
    // A headless replay ends once the tick of its script's last line is played, rather than
    // idling on for ever.
    if (options.headless && !session.ticks) session.ticks = lastTick(*session.script) + 1;
  }
  if (!options.traceFile.empty() && !(outputs.trace = FileLines::create(options.traceFile, error)))
    return fail("--trace: " + error, kBadUsage);
  if (!options.recordFile.empty() &&
      !(outputs.record = FileLines::create(options.recordFile, error)))
    return fail("--record: " + error, kBadUsage);
  if (options.headless && !options.frameStatsFile.empty())
    return fail("--frame-stats needs a window: a headless run shows no frames", kBadUsage);
  if (!options.frameStatsFile.empty() &&
      !(outputs.frameStats = FileLines::create(options.frameStatsFile, error)))
    return fail("--frame-stats: " + error, kBadUsage);
  session.trace = outputs.trace.get();
  session.record = outputs.record.get();
  session.frameStats = outputs.frameStats.get();
  return 0;
}

int run(int argc, char** argv, Entry entry) {
  reopenClosedStandardStreams();
  // A reader that went away (| head) makes a write fail, which is reported, instead of ending
  // the program.
  std::signal(SIGPIPE, SIG_IGN);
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
  int status = 0;
  if (std::string complaint = findFolders(options->dataDir, session, status); !complaint.empty())
    return fail(complaint, status);
  // The keyboard and gamepads are read only when no script plays the pad; the player's settings
  // are theirs alone, so that a script plays the same on every machine.
  const bool devicesPlay = !options->headless && options->inputFile.empty();
  if (devicesPlay) {
    session.controlsFile = userConfigHome() / "rotfall" / "controls.ini";
    session.settingsFile = userConfigHome() / "rotfall" / "settings.ini";
  }
  session.sleepsUnfocused = devicesPlay && !options->noSleep;
  session.watchSignals = true;
  RunOutputs outputs;
  if (const int taken = takeOptions(*options, session, outputs); taken != 0) return taken;

  if (options->headless && !options->ticks && options->inputFile.empty())
    tell({"--headless without --ticks or --input runs until it is stopped (Ctrl+C)"});
  status = play(session, entry, argc, argv, error);
  if (!error.empty()) return fail(error, status);
  return status;
}

HeadlessResult runHeadless(const HeadlessRun& run, Entry entry) {
  HeadlessResult result;
  Session session;
  if (std::string complaint = findFolders(run.dataDir, session, result.status);
      !complaint.empty()) {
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
