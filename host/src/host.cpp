// run() and runHeadless(): set up the runtime from the options, call the game's entry, and take
// the one way out whatever ended it.
#include "host.h"

#include <aalib_host.h>
#include <ge_host.h>

#include <pthread.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <system_error>

#include "exit_request.h"
#include "host_runtime.h"
#include "window.h"

namespace host {

const char* const kUsage =
    "usage: rotfall [options]\n"
    "  --data-dir DIR           the game's folder (default: the repository's data/)\n"
    "  --scale N                window size as a multiple of 480 x 272 (default 2)\n"
    "  --fullscreen             start in full screen (F11 or Alt+Enter toggles)\n"
    "  --mute                   no sound output\n"
    "  --headless               no window, no sound device, virtual clock\n"
    "  --seed N                 seed the game's random generator with N\n"
    "  --input FILE             read the pad and typed text from an input script\n"
    "  --record FILE            write the pad and typed text of this run as an input script\n"
    "  --ticks N                end when tick N is reached\n"
    "  --screenshot T:FILE.png  save the frame on display at tick T (repeatable)\n"
    "  --trace FILE             write the frame trace as JSON Lines\n";

namespace {

namespace fs = std::filesystem;

constexpr int kBadUsage = 2;
constexpr int kNoWindow = 1;
constexpr int kOutputLost = 3;

// The only state a signal handler may touch; the clock checks it at every wait.
volatile std::sig_atomic_t exitSignal = 0;
// The thread that runs the game, the one whose blocked call the signal must break.
pthread_t gameThread;

extern "C" void onExitSignal(int signal) {
  exitSignal = 1;
  // Another thread (the sound's, say) may have taken the signal: pass it on.
  if (!pthread_equal(pthread_self(), gameThread)) pthread_kill(gameThread, signal);
}

class SignalWatch {
 public:
  SignalWatch() {
    exitSignal = 0;
    gameThread = pthread_self();
    struct sigaction action {};
    action.sa_handler = onExitSignal;
    // No SA_RESTART: a call the game is blocked in (an open of a FIFO, say) fails with EINTR, the
    // game takes that as any failed call, and the run ends at its next wait.
    action.sa_flags = 0;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &oldInt_);
    sigaction(SIGTERM, &action, &oldTerm_);
  }
  ~SignalWatch() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGTERM, &oldTerm_, nullptr);
  }
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;
  static bool signalled() { return exitSignal != 0; }

 private:
  struct sigaction oldInt_ {};
  struct sigaction oldTerm_ {};
};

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

// Everything a run needs, with every path already absolute: the run changes folder.
struct Session {
  fs::path dataDir;
  bool headless = true;
  bool mute = false;
  WindowOptions window;
  std::optional<int64_t> seed;
  std::optional<InputScript> script;
  std::optional<uint64_t> ticks;
  std::vector<Screenshot> screenshots;
  LineSink* trace = nullptr;
  LineSink* record = nullptr;
  bool watchSignals = false;
};

// Says on stderr which of the trace and the recording lost lines; true when neither did.
bool reportLostOutput(const Session& session) {
  bool whole = true;
  const std::pair<const char*, LineSink*> sinks[] = {{"--trace", session.trace},
                                                     {"--record", session.record}};
  for (const auto& [option, sink] : sinks) {
    if (sink == nullptr || sink->problem().empty()) continue;
    std::cerr << "rotfall: " << option << ": " << sink->problem() << '\n';
    whole = false;
  }
  return whole;
}

// Returns the exit status; error gets the stderr line when the run could not start.
int play(const Session& session, Entry entry, int argc, char** argv, std::string& error) {
  std::optional<SignalWatch> signals;
  if (session.watchSignals) signals.emplace();
  std::unique_ptr<Window> window;
  if (!session.headless) {
    window = Window::open(session.window, error);
    if (!window) return kNoWindow;
  }
  std::error_code ec;
  WorkingFolder folder(session.dataDir, ec);
  if (ec) {
    error = "--data-dir: cannot enter \"" + session.dataDir.string() + "\": " + ec.message();
    return kBadUsage;
  }

  RuntimeSetup setup;
  if (session.headless) {
    setup.clock = std::make_unique<VirtualClock>();
  } else {
    setup.clock = std::make_unique<RealClock>();
  }
  setup.display = window.get();
  setup.script = session.script;
  setup.seed = session.seed;
  setup.soundOutput = !session.headless && !session.mute;
  setup.ticks = session.ticks;
  setup.screenshots = session.screenshots;
  setup.screenshotFolder = session.dataDir / "screenshots";
  if (session.watchSignals) setup.exitSignalled = &SignalWatch::signalled;
  setup.trace = session.trace;
  setup.record = session.record;
  HostRuntime runtime(std::move(setup));
  Installed installed(runtime);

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
  window.reset();
  const bool outputsWhole = reportLostOutput(session) && runtime.screenshotsSaved();
  return status == 0 && !outputsWhole ? kOutputLost : status;
}

std::string scriptComplaint(const std::string& source, const ScriptError& e) {
  return "input script " + source + ", line " + std::to_string(e.line) + ": " + e.what;
}

fs::path dataDirOf(const std::string& dir) {
  return fs::absolute(dir.empty() ? fs::path(ROTFALL_DEFAULT_DATA_DIR) : fs::path(dir));
}

// Checks what can be checked before the game starts; returns the complaint, empty if all is well.
std::string checkPaths(Session& session) {
  if (!fs::is_directory(session.dataDir))
    return "--data-dir: no folder \"" + session.dataDir.string() + "\"";
  for (auto& shot : session.screenshots) {
    shot.file = fs::absolute(shot.file).string();
    const fs::path folder = fs::path(shot.file).parent_path();
    if (!fs::is_directory(folder))
      return "--screenshot: no folder \"" + folder.string() + "\" for \"" + shot.file + "\"";
  }
  return {};
}

// Reads a whole input script, up to kMaxScriptBytes; nullopt with the complaint otherwise.
std::optional<std::string> readScript(const fs::path& file, std::string& complaint) {
  const std::string name = "the input script \"" + file.string() + "\"";
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), std::fclose);
  std::string text;
  // In chunks, so a short script costs little; one byte past the bound tells a file that is too
  // long from one that just fits.
  constexpr size_t kChunk = 64 * 1024;
  for (size_t got = kChunk; in && got == kChunk && text.size() <= kMaxScriptBytes;) {
    text.resize(text.size() + kChunk);
    got = std::fread(text.data() + text.size() - kChunk, 1, kChunk, in.get());
    text.resize(text.size() - kChunk + got);
  }
  // A folder opens but cannot be read.
  if (!in || std::ferror(in.get())) {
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

int fail(const std::string& message, int status) {
  std::cerr << "rotfall: " << message << '\n';
  return status;
}

}  // namespace

int run(int argc, char** argv, Entry entry) {
  std::string error;
  const auto options = parseOptions(argc, argv, error);
  if (!options) return fail(error, kBadUsage);
  if (options->help) {
    std::cout << kUsage;
    return 0;
  }

  Session session;
  session.dataDir = dataDirOf(options->dataDir);
  session.headless = options->headless;
  session.mute = options->mute;
  session.window = {options->scale, options->fullscreen};
  session.seed = options->seed;
  session.ticks = options->ticks;
  session.screenshots = options->screenshots;
  session.watchSignals = true;
  if (const std::string complaint = checkPaths(session); !complaint.empty())
    return fail(complaint, kBadUsage);

  if (!options->inputFile.empty()) {
    const auto text = readScript(options->inputFile, error);
    if (!text) return fail(error, kBadUsage);
    ScriptError scriptError;
    session.script = parseInputScript(*text, scriptError);
    if (!session.script) return fail(scriptComplaint(options->inputFile, scriptError), kBadUsage);
  }
  std::unique_ptr<FileLines> trace, record;
  if (!options->traceFile.empty() && !(trace = FileLines::create(options->traceFile, error)))
    return fail("--trace: " + error, kBadUsage);
  if (!options->recordFile.empty() && !(record = FileLines::create(options->recordFile, error)))
    return fail("--record: " + error, kBadUsage);
  session.trace = trace.get();
  session.record = record.get();

  const int status = play(session, entry, argc, argv, error);
  if (!error.empty()) return fail(error, status);
  return status;
}

HeadlessResult runHeadless(const HeadlessRun& run, Entry entry) {
  HeadlessResult result;
  Session session;
  session.dataDir = dataDirOf(run.dataDir);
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
