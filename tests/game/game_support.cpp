/*
 * Builds data folders for the game's tests, runs entries headless and turns their trace into shown
 * frames, and runs the real program or any call under a time limit. It also replays the quick-time
 * event's random draws so that tests can script the answer to every prompt. The image load and
 * free wrappers at the end share two file-local tables with clearImageEvents and imageEvents. The
 * event list keeps calls in order, and the handle-to-path map lets a free be reported by the path
 * it was loaded from. Tests should clear both tables before a run.
 */
#include "game_support.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>

#include "program.h"

namespace gametest {

namespace fs = std::filesystem;

namespace {

bool listed(const std::vector<std::string>& list, const std::string& file) {
  for (const auto& entry : list) {
    if (entry == file) return true;
  }
  return false;
}

// copy_file creates no folders, so the parent is made first; a nested name such as
// "Sounds/tir.wav" needs its Sounds folder.
void copyInto(const fs::path& from, const TempDataDir& dir, const std::string& file) {
  fs::create_directories((dir / file).parent_path());
  fs::copy_file(from, dir / file);
}

}  // namespace

StartupData::StartupData(const std::vector<std::string>& without) {
  for (const auto& image : kStartupImages) {
    if (!listed(without, image)) copyInto(testsupport::repoDataDir() / image, dir, image);
  }
  // A fixture is looked up by its bare file name but placed at its game path: "Sounds/tir.wav" is
  // read from GAME_FIXTURES/tir.wav and written to dir/Sounds/tir.wav.
  for (const std::string sound : {"Sounds/music.mp3", "Sounds/tir.wav"}) {
    if (!listed(without, sound)) {
      copyInto(fs::path(GAME_FIXTURES) / fs::path(sound).filename(), dir, sound);
    }
  }
}

RunResult runEntry(const TempDataDir& data, const std::string& script, host::Entry entry,
                   std::optional<uint64_t> ticks, bool record) {
  host::HeadlessRun run;
  run.dataDir = data.path().string();
  run.inputScript = script;
  run.ticks = ticks;
  run.record = record;
  const host::HeadlessResult result = host::runHeadless(run, entry);
  std::string recording;
  // Each line gets its own newline, so an empty recording stays "".
  for (const auto& line : result.recording) recording += line + "\n";
  return {result.status, testsupport::parseTrace(result.trace), recording};
}

// Each swap closes a frame, and audio records belong to none. For the trace draw A, swap, audio,
// draw B, swap, draw C, the result is {{A}, {B}}, and C is left for unshownTail.
std::vector<std::vector<TraceRecord>> shownFrames(const std::vector<TraceRecord>& trace) {
  std::vector<std::vector<TraceRecord>> frames;
  std::vector<TraceRecord> frame;
  for (const auto& record : trace) {
    if (record.op() == "swap") {
      frames.push_back(std::move(frame));
      frame.clear();
    } else if (record.op() != "audio") {
      frame.push_back(record);
    }
  }
  return frames;
}

// Each swap empties the tail, so for the trace above only {C} remains.
std::vector<TraceRecord> unshownTail(const std::vector<TraceRecord>& trace) {
  std::vector<TraceRecord> tail;
  for (const auto& record : trace) {
    if (record.op() == "swap") {
      tail.clear();
    } else if (record.op() != "audio") {
      tail.push_back(record);
    }
  }
  return tail;
}

std::vector<TraceRecord> printsOf(const std::vector<TraceRecord>& records, const std::string& text,
                                  const std::string& color) {
  std::vector<TraceRecord> found;
  for (const auto& record : records) {
    if (record.op() == "print" && record.str("text") == text && record.str("color") == color) {
      found.push_back(record);
    }
  }
  return found;
}

int runProgram(const TempDataDir& work, const std::string& args) {
  const std::string command = "cd " + testsupport::shellQuoted(work.path().string()) + " && " +
                              testsupport::programCommand(ROTFALL_EXECUTABLE) + " " + args +
                              " 2>err.txt >/dev/null";
  // A status that is not a normal exit, such as death by a signal, gives -1.
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<int> exitStatusWithin(int seconds, const std::function<int()>& call) {
  const pid_t child = fork();
  // _exit skips atexit handlers and flushing of the stdio buffers copied from the parent. The
  // parent sees only the low 8 bits of call's result.
  if (child == 0) _exit(call());
  if (child == -1) return std::nullopt;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  // The parent polls every 5 ms. Past the deadline it kills the child and reaps it, so no zombie
  // is left. A child ended by a signal also gives nothing.
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
}

IntraFont* loadSystemFont() {
  IntraFont* font = geLoadIntraFont("flash0:/font/ltn8.pgf");
  geIntraFontSize(font, 13);
  geIntraFontShadowColor(font, 0);
  return font;
}

int textWidth(const std::string& text, int px) {
  IntraFont* font = loadSystemFont();
  // Each call loads and frees its own font, so the size set here never carries over.
  geIntraFontSize(font, px);
  const int width = geFontTextWidth(font, text.c_str());
  geFreeIntraFont(font);
  return width;
}

std::string pressAt(uint64_t tick, const std::string& buttons) {
  // pressAt(2, "RIGHT") gives "2 RIGHT\n4\n": a bare tick line releases every button.
  return std::to_string(tick) + " " + buttons + "\n" + std::to_string(tick + 2) + "\n";
}

const std::array<std::string, 4> kPromptButtonNames = {"TRIANGLE", "CIRCLE", "CROSS", "SQUARE"};

std::vector<int> answeredPrompts(unsigned seed) {
  std::srand(seed);
  std::vector<int> buttons;
  // The count is drawn anew before each prompt and compared with the prompts so far. The first
  // draw is at least 3, so at least three prompts are shown, and a run stops at 11 at the latest.
  for (int passed = 0;; ++passed) {
    if (passed >= std::rand() % 9 + 3) return buttons;
    buttons.push_back(std::rand() % 4);
    // These two draws are discarded only to keep the sequence in step with the game's x and y
    // draws.
    std::rand();
    std::rand();
  }
}

unsigned seedWithPrompts(size_t count) {
  for (unsigned seed = 1;; ++seed) {
    // Only counts from 3 to 11 can ever match.
    if (answeredPrompts(seed).size() == count) return seed;
  }
}

std::string answerPrompts(uint64_t entered, const std::vector<int>& buttons) {
  std::string script;
  for (size_t i = 0; i < buttons.size(); ++i) {
    // With entered 10 and buttons {2, 0}, the script is "14 CROSS\n15\n17 TRIANGLE\n18\n".
    const uint64_t press = entered + 4 + 3 * i;
    script += std::to_string(press) + " " + kPromptButtonNames[buttons[i]] + "\n" +
              std::to_string(press + 1) + "\n";
  }
  return script;
}

namespace {

// The wrappers fill these: events in call order, and loadedFrom for each live handle the path it
// came from.
std::vector<ImageEvent> events;
std::map<const Image*, std::string> loadedFrom;

}  // namespace

void clearImageEvents() {
  events.clear();
  loadedFrom.clear();
}

// Returns a copy, so later loads and frees leave the caller's list unchanged.
std::vector<ImageEvent> imageEvents() {
  return events;
}

// Keeps the list's order and repeats, so a path loaded twice appears twice.
std::vector<std::string> paths(const std::vector<ImageEvent>& list, ImageEvent::Kind kind) {
  std::vector<std::string> found;
  for (const auto& event : list) {
    if (event.kind == kind) found.push_back(event.path);
  }
  return found;
}

}  // namespace gametest

// The test link wraps the graphics kit's image load and free (-Wl,--wrap) so that the tests can
// see which images the game loads and releases, and how often.
extern "C" {
// The mangled names of geLoadImage(const char*) and geFreeImage(Image*), declared extern "C" so
// that the linker's __real_ and __wrap_ names match them.
Image* __real__Z11geLoadImagePKc(const char* path);
void __real__Z11geFreeImageP5Image(Image* image);

Image* __wrap__Z11geLoadImagePKc(const char* path) {
  Image* image = __real__Z11geLoadImagePKc(path);
  // The load is recorded whatever handle it returns. A later load that gets the same address
  // replaces the entry.
  gametest::loadedFrom[image] = path;
  gametest::events.push_back({gametest::ImageEvent::kLoad, path});
  return image;
}

void __wrap__Z11geFreeImageP5Image(Image* image) {
  if (image != nullptr) {
    // A handle that is not in the map is reported with an empty path. The entry is erased, so a
    // reused address later maps to its new path.
    gametest::events.push_back({gametest::ImageEvent::kFree, gametest::loadedFrom[image]});
    gametest::loadedFrom.erase(image);
  }
  // A null image is still passed on, but no event is recorded for it.
  __real__Z11geFreeImageP5Image(image);
}
}
