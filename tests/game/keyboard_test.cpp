// The on-screen keyboard that takes a high-score name, run headless: typed with the pad alone, or
// on a real keyboard through the input script's text lines.
#include <gtest/gtest.h>

#include <danzeff.h>
#include <ge_host.h>
#include <pspctrl.h>
#include <runtime.h>

#include <algorithm>

#include <string>
#include <vector>

#include "game_support.h"

namespace {

using namespace gametest;

// keyboardEntry has the fixed entry signature, so each case passes its starting text in, and gets
// the name back, through these globals.
std::string initialText;
std::string typedName;

// Returns 0 only after startDanzeff has returned, so status 0 together with a set typedName means
// the keyboard closed.
int keyboardEntry(int, char**) {
  geInit();
  IntraFont* font = loadSystemFont();
  typedName = startDanzeff(font, initialText.c_str(), "Your name?", geLoadImage("Images/main.png"));
  return 0;
}

struct KeyboardData {
  TempDataDir dir{testsupport::repoDataDir(), {"Images/main.png"}};
};

// The keyboard reads the pad once a tick from tick 1: each press is held two ticks, four apart.
std::string presses(const std::vector<std::string>& buttons) {
  // presses({"RIGHT", "CROSS"}) gives "2 RIGHT\n4\n6 CROSS\n8\n".
  std::string script;
  uint64_t tick = 2;
  for (const auto& b : buttons) {
    script += pressAt(tick, b);
    tick += 4;
  }
  return script;
}

struct Case {
  const char* what;
  std::string initial;
  std::string script;
  std::string name;
};

// Runs each case and checks the name, and that the keyboard closed by itself.
void expectNames(const std::vector<Case>& cases) {
  // One folder serves every case. Each run is cut at 500 ticks, so a trace that reaches tick 500
  // means the name was never confirmed.
  KeyboardData data;
  for (const auto& c : cases) {
    initialText = c.initial;
    // A marker, so that a run cut short fails on the name too, rather than showing the previous
    // case's name.
    typedName = "(not returned)";
    const auto run = runEntry(data.dir, c.script, keyboardEntry, 500);
    EXPECT_EQ(run.status, 0) << c.what;
    EXPECT_LT(run.trace.back().tick(), 500u) << c.what << ": never confirmed";
    EXPECT_EQ(typedName, c.name) << c.what;
  }
}

TEST(Keyboard, ANameTypedWithThePadAlone) {
  // The cursor starts on A in each case. The held-RIGHT case moves three keys, A to D. The long
  // initial text loses its tab, and "tabhere" (7) plus 11 x's makes the 18-character limit.
  expectNames({
      {"right, cross", "", presses({"RIGHT", "CROSS", "START"}), "B"},
      {"left wraps to the row's end", "", presses({"LEFT", "CROSS", "START"}), "M"},
      {"up wraps to the wide keys: Space", "",
       presses({"CROSS", "UP", "CROSS", "DOWN", "CROSS", "START"}), "A A"},
      {"spaces around the name are dropped", " ", presses({"UP", "CROSS", "CROSS", "START"}), ""},
      {"Del on the wide keys", "Al", presses({"UP", "RIGHT", "CROSS", "START"}), "A"},
      {"Done, reached leftwards from Space", "Al", presses({"UP", "LEFT", "CROSS"}), "Al"},
      {"down past the wide keys wraps to the top", "",
       presses({"DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "RIGHT", "CROSS", "START"}), "B"},
      {"from a wide key up to the column it started in", "",
       presses({"LEFT", "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "UP", "CROSS", "START"}), "."},
      {"right moves a whole wide key", "", presses({"UP", "RIGHT", "UP", "CROSS", "START"}), "5"},
      {"lower case and digits", "",
       presses({"DOWN", "DOWN", "CROSS", "DOWN", "CROSS", "DOWN", "CROSS", "START"}), "an0"},
      {"square deletes", "Zed", presses({"SQUARE", "SQUARE", "START"}), "Z"},
      {"square on nothing", "", presses({"SQUARE", "CROSS", "START"}), "A"},
      // RIGHT held from tick 2 to 25: a move at once, then after 18 frames and 5 more.
      {"a held direction repeats", "", "2 RIGHT\n26\n" + pressAt(30, "CROSS") + "34 START\n", "D"},
      {"buttons held as it opens type nothing", "", "0 CROSS START\n10\n14 START\n", ""},
      {"initial text is kept, at most 18 printable characters", "tab\there" + std::string(20, 'x'),
       presses({"START"}), "tabhere" + std::string(11, 'x')},
  });
}

TEST(Keyboard, ANameTypedOnTheKeyboard) {
  // In text lines, \b is Backspace and \n is Enter: "Zed\bn" leaves "Zen", and Enter at tick 5
  // confirms it.
  expectNames({
      {"characters, Backspace, Enter", "", "2 text \"Zed\\bn\"\n5 text \"\\n\"\n", "Zen"},
      {"Enter at once", "Al", "2 text \"\\n\"\n", "Al"},
      {"Backspace past the start", "A", "2 text \"\\b\\b\\bB\\n\"\n", "B"},
      {"keyboard and pad together", "",
       "2 text \"Jo\"\n" + pressAt(4, "RIGHT") + pressAt(8, "CROSS") + "12 text \" Q\\n\"\n",
       "JoB Q"},
      {"text typed before the keyboard's first frame", "", "0 text \"Early\"\n5 START\n", "Early"},
      {"spaces around it dropped, inside kept", "", "2 text \"  Jo Ann \\n\"\n", "Jo Ann"},
  });
}

TEST(Keyboard, ANameHoldsAtMost18Characters) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // The 26 letters are cut to "A" through "R". With 17 x's, the first CROSS types the 18th
  // character, and the later CROSSes add nothing. With 18 x's, "y" is refused, \b frees one place,
  // and "z" fits.
  expectNames({
      {"typed on the keyboard", "", "2 text \"" + alphabet + "\\n\"\n", alphabet.substr(0, 18)},
      {"typed with the pad", std::string(17, 'x'),
       presses({"CROSS", "CROSS", "RIGHT", "CROSS", "START"}), std::string(17, 'x') + "A"},
      {"room again after a delete", std::string(18, 'x'), "2 text \"y\\bz\\n\"\n",
       std::string(17, 'x') + "z"},
  });
}

TEST(Keyboard, ARecordedEntryReplaysTheSameName) {
  KeyboardData data;
  initialText = "";
  // The name is built as "Ann", then RIGHT and CROSS give "AnnB", "\bx" gives "Annx", SQUARE gives
  // "Ann", and "!" gives "Ann!".
  const std::string script = "2 text \"Ann\"\n" + pressAt(5, "RIGHT") + pressAt(9, "CROSS") +
                             "12 text \"\\bx\"\n" + pressAt(14, "SQUARE") + "20 text \"!\\n\"\n";
  const auto first = runEntry(data.dir, script, keyboardEntry, 500, true);
  ASSERT_EQ(typedName, "Ann!");
  EXPECT_NE(first.recording.find("12 text \"\\bx\""), std::string::npos) << first.recording;

  typedName.clear();
  // The first run's recording is fed back as the script. It must give the same name, record itself
  // unchanged, and produce a trace equal record by record.
  const auto replay = runEntry(data.dir, first.recording, keyboardEntry, 500, true);
  EXPECT_EQ(typedName, "Ann!");
  EXPECT_EQ(replay.recording, first.recording);
  ASSERT_EQ(replay.trace.size(), first.trace.size());
  for (size_t k = 0; k < first.trace.size(); ++k) {
    ASSERT_EQ(replay.trace[k].fields, first.trace[k].fields) << "record " << k;
  }
}

// The screen: the prompt over the background, the text so far in its field, the key under the
// cursor in red; the frame in which the text is confirmed is never shown.
TEST(Keyboard, ShowsThePromptTheTextAndTheCursorKey) {
  KeyboardData data;
  initialText = "";
  const auto run =
      runEntry(data.dir, "2 text \"Bo\"\n" + pressAt(4, "RIGHT") + "8 START\n", keyboardEntry);
  const auto frames = shownFrames(run.trace);
  ASSERT_EQ(frames.size(), 7u);  // ticks 1 to 7; START read at tick 8
  EXPECT_EQ(testsupport::filterOp(frames[0], "blit").at(0).str("image"), "Images/main.png");
  // The prompt is centred on x = 240, half the width of the 480-pixel screen. ff0a14ff is the red
  // of the cursor key, and ff969696 is the grey of the other keys and of the counter.
  const int promptX = 240 - textWidth("Your name?", 13) / 2;
  const auto prompt = printsOf(frames[0], "Your name?", "ffffffff");
  ASSERT_EQ(prompt.size(), 1u);
  EXPECT_EQ(prompt[0].num("x"), promptX);
  EXPECT_EQ(printsOf(frames[0], "A", "ff0a14ff").size(), 1u);
  EXPECT_EQ(printsOf(frames[0], "B", "ff969696").size(), 1u);
  EXPECT_EQ(printsOf(frames[0], "0/18", "ff969696").size(), 1u);
  // frames[k] was drawn in tick k + 1: "Bo" arrives in tick 2, and RIGHT moves the cursor to B in
  // tick 4.
  EXPECT_EQ(printsOf(frames[1], "Bo", "ffffffff").size(), 1u);
  EXPECT_EQ(printsOf(frames[1], "2/18", "ff969696").size(), 1u);
  EXPECT_EQ(printsOf(frames[3], "B", "ff0a14ff").size(), 1u);
  EXPECT_EQ(typedName, "Bo");
}

// The hint names what works on the device in use: the pad's buttons until the player types on
// the keyboard, the keyboard's keys from then on, the pad's again after a pad press.
TEST(Keyboard, TheHintNamesTheKeysOfTheDeviceInUse) {
  KeyboardData data;
  initialText = "";
  const auto run =
      runEntry(data.dir, "3 text \"B\"\n" + pressAt(6, "RIGHT") + "10 START\n", keyboardEntry);
  const auto frames = shownFrames(run.trace);
  ASSERT_EQ(frames.size(), 9u);
  const std::string pad = "X: Type   []: Delete   START: Done";
  const std::string keyboard = "Type your name   Backspace: Delete   Enter: Done";
  const struct {
    size_t frame;
    const std::string& hint;
  } expected[] = {{0, pad}, {1, pad}, {2, keyboard}, {4, keyboard}, {5, pad}, {8, pad}};
  for (const auto& e : expected) {
    EXPECT_EQ(printsOf(frames[e.frame], e.hint, "ffffffff").size(), 1u) << "frame " << e.frame;
  }
}

// With a gamepad in use the hint names the gamepad's own buttons, as the host labels them.
class GamepadRuntime final : public rt::Runtime {
 public:
  uint64_t nowUs() override { return now; }
  void waitNextTick() override { now = (rt::tickAt(now) + 1) * rt::kTickUs; }
  void delayUs(uint64_t us) override { now += us; }
  rt::PadState pad() override {
    // START appears only from kDoneTick on, so nothing is held as the keyboard opens, and the
    // empty name is confirmed.
    return {.buttons = rt::tickAt(now) >= kDoneTick ? unsigned{PSP_CTRL_START} : 0u};
  }
  void present(const uint32_t*) override {}
  bool soundOutput() override { return false; }
  int64_t seedTime() override { return 0; }
  bool tracing() override { return true; }
  void trace(std::string_view fields) override { records.emplace_back(fields); }
  // exitGame must not return, so it ends the test process.
  [[noreturn]] void exitGame() override { std::abort(); }
  InputDevice inputDevice() override { return InputDevice::kGamepad; }
  std::string gamepadLabel(uint32_t button) override {
    if (button == PSP_CTRL_CROSS) return "A";
    if (button == PSP_CTRL_SQUARE) return "X";
    return button == PSP_CTRL_START ? "Start" : "";
  }

  static constexpr uint64_t kDoneTick = 3;
  uint64_t now = 0;
  std::vector<std::string> records;
};

TEST(Keyboard, OnAGamepadTheHintNamesItsButtons) {
  KeyboardData data;
  // The runtime is installed before geInit and removed only after geShutdown, so every graphics
  // call made in between goes through it. The folder holds the font's image, and the background is
  // nullptr.
  testsupport::WorkingIn folder(data.dir.path());
  GamepadRuntime runtime;
  rt::install(&runtime);
  geInit();
  EXPECT_EQ(startDanzeff(loadSystemFont(), "", "Your name?", nullptr), "");
  geShutdown();
  rt::install(nullptr);
  // The records are raw field strings, so the hint is found by its quoted text field.
  const auto hints = std::count_if(runtime.records.begin(), runtime.records.end(), [](auto& r) {
    return r.find("\"text\":\"A: Type   X: Delete   Start: Done\"") != std::string::npos;
  });
  EXPECT_GT(hints, 0) << "no gamepad hint among " << runtime.records.size() << " records";
}

}  // namespace
