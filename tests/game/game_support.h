// What the game's tests share: a data folder with the start-up's assets, headless runs of an
// entry with its trace split into frames, the system font, and a record of image loads and frees.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <ge.h>

#include "game_pictures.h"
#include "host.h"
#include "temp_data_dir.h"
#include "trace_record.h"

namespace gametest {

using testsupport::TempDataDir;
using testsupport::TraceRecord;
using testsupport::WorkingIn;

// Every image the start-up loads, as the repository's data/ holds them.
using testsupport::kStartupImages;

// A data folder with kStartupImages and this folder's small music and shot sound, leaving out
// the files named in without.
struct StartupData {
  explicit StartupData(const std::vector<std::string>& without = {});
  TempDataDir dir;
};

struct RunResult {
  int status = 0;
  std::vector<TraceRecord> trace;
  std::string recording;  // the run's input script, when asked for
};

// Runs entry headless on the folder with the input script, until it ends or tick ticks; with
// record, keeps the input script the run would --record.
RunResult runEntry(const TempDataDir& data, const std::string& script, host::Entry entry,
                   std::optional<uint64_t> ticks = std::nullopt, bool record = false);

// The records drawn into each frame that was shown, one vector a swap.
std::vector<std::vector<TraceRecord>> shownFrames(const std::vector<TraceRecord>& trace);
// The records after the last swap: drawn but never shown.
std::vector<TraceRecord> unshownTail(const std::vector<TraceRecord>& trace);
// The prints of exactly this text in its own colour (not the border copies), in order.
std::vector<TraceRecord> printsOf(const std::vector<TraceRecord>& records, const std::string& text,
                                  const std::string& color);

// Runs the real program in folder work with args; gives its exit status (-1 when it did not exit
// on its own), its stderr kept in err.txt.
int runProgram(const TempDataDir& work, const std::string& args);

// Runs call in a child process and gives its exit status, or nothing when it had not ended
// within seconds (it is killed then): for calls that might block for ever.
std::optional<int> exitStatusWithin(int seconds, const std::function<int()>& call);

// The system font as the game loads it, at size 13 with no shadow.
IntraFont* loadSystemFont();
// The width of text in the system font at size px, measured outside any run.
int textWidth(const std::string& text, int px);

// The script line holding buttons for the two ticks from tick on, then releasing them.
std::string pressAt(uint64_t tick, const std::string& buttons);

// The quick-time event's face buttons in its frame order, by their input-script names.
extern const std::array<std::string, 4> kPromptButtonNames;
// The buttons (indexes into kPromptButtonNames) of the prompts QTE shows after srand(seed) when
// every prompt is answered: before each prompt the count (3 to 11) is drawn, then the button, x
// and y.
std::vector<int> answeredPrompts(unsigned seed);
// The first seed from 1 whose answered run shows count prompts.
unsigned seedWithPrompts(size_t count);
// A QTE called in tick entered reads its opening sample at entered + 1 and starts prompt i at
// entered + 2 + 3i when each is answered: this script presses each button in its prompt's second
// frame and lets it go in the next tick.
std::string answerPrompts(uint64_t entered, const std::vector<int>& buttons);

// Loads and frees of images by the game, as the test link routes them through here.
struct ImageEvent {
  enum Kind { kLoad, kFree } kind;
  std::string path;  // as loaded, for a free the path its handle was loaded from
};
void clearImageEvents();
std::vector<ImageEvent> imageEvents();
std::vector<std::string> paths(const std::vector<ImageEvent>& events, ImageEvent::Kind kind);

}  // namespace gametest
