// The host's own screens without a window: the HOME menu's pages, the controls card, the volume
// bar, what they draw over the game's picture, and settings.ini.
#include <gtest/gtest.h>

#include <aalib_host.h>
#include <ge_host.h>
#include <pspctrl.h>

#include "settings.h"
#include "system_ui/system_ui.h"
#include "temp_data_dir.h"

namespace host {
namespace {

using Outcome = HomeMenu::Outcome;
using Page = HomeMenu::Page;
using enum MenuKey;

// Each case opens a fresh menu with default volume, presses its keys in order, and checks the last
// outcome, the page it ends on and the volume. Resume, Controls, Volume and Full screen follow
// each other downward, and UP from Resume wraps to Quit game. HOME leaves the menu while the page
// stays on the card. On the volume page, DOWN picks music, and two LEFT presses take it from 10 to
// 8.
TEST(HomeMenu, KeysLeadThroughItsPages) {
  const struct {
    const char* what;
    std::vector<MenuKey> keys;
    Outcome last;
    Page page;
    AalibVolume volume;
  } cases[] = {
      {"CROSS on Resume", {kChoose}, Outcome::kResume, Page::kMain, {}},
      {"CIRCLE on the main page", {kDown, kBack}, Outcome::kResume, Page::kMain, {}},
      {"HOME from the card", {kDown, kChoose, kHome}, Outcome::kResume, Page::kControls, {}},
      {"the card goes back on CIRCLE", {kDown, kChoose, kBack}, Outcome::kStay, Page::kMain, {}},
      {"Full screen", {kDown, kDown, kDown, kChoose}, Outcome::kFullscreen, Page::kMain, {}},
      // Up from Resume wraps to Quit game; its question starts on No.
      {"Quit, then CROSS at once", {kUp, kChoose, kChoose}, Outcome::kStay, Page::kMain, {}},
      {"Quit, Yes", {kUp, kChoose, kUp, kChoose}, Outcome::kQuit, Page::kQuit, {}},
      {"Quit, CIRCLE", {kUp, kChoose, kLeft, kBack}, Outcome::kStay, Page::kMain, {}},
      {"music down twice",
       {kDown, kDown, kChoose, kDown, kLeft, kLeft},
       Outcome::kVolume,
       Page::kVolume,
       {10, 8, 10}},
      {"effects, everything at the ends",
       {kDown, kDown, kChoose, kUp, kRight},
       Outcome::kStay,
       Page::kVolume,
       {10, 10, 10}},
  };
  // Outcome starts at kStay, so a case with no keys would count as staying.
  for (const auto& c : cases) {
    HomeMenu menu;
    menu.open();
    AalibVolume volume;
    Outcome last = Outcome::kStay;
    for (const MenuKey key : c.keys) last = menu.press(key, volume);
    EXPECT_EQ(last, c.last) << c.what;
    EXPECT_EQ(menu.page(), c.page) << c.what;
    EXPECT_EQ(volume, c.volume) << c.what;
  }
}

// After the quit question was left open, a new opening is back on the main page with Resume
// chosen.
TEST(HomeMenu, EachOpeningStartsOnResume) {
  HomeMenu menu;
  AalibVolume volume;
  menu.open();
  for (const MenuKey key : {kUp, kChoose}) menu.press(key, volume);
  menu.open();
  EXPECT_EQ(menu.page(), Page::kMain);
  EXPECT_EQ(menu.press(kChoose, volume), Outcome::kResume);
}

// Finds the row by its action text and returns the keyboard or gamepad column. A missing row
// returns a marker string, so the failure shows which row was absent.
std::string rowText(const std::vector<CardRow>& rows, const std::string& does, bool keyboard) {
  for (const CardRow& row : rows)
    if (row.does == does) return keyboard ? row.keyboard : row.gamepad;
  return "(no row " + does + ")";
}

// A file replaces only the actions it names: "CROSS = J, K" replaces the keyboard's fire keys and
// "HOME = F2" replaces Home and F1. Once UP is moved to W, the aim row lists each direction's key.
// None of these files may report a problem.
TEST(ControlsCard, ShowsTheBindingsInForce) {
  std::vector<ControlsProblem> problems;
  const struct {
    const char* file;
    const char* does;
    std::string keyboard;
    std::string gamepad;
  } cases[] = {
      {"", "Aim, move in menus", "Arrow keys", "D-pad, left stick (aim)"},
      {"", "Fire, choose, type a key", "X, Space, Return, Keypad Enter", "A"},
      {"", "HOME menu, anywhere", "Home, F1", "Guide"},
      {"[keyboard]\nCROSS = J, K\nHOME = F2\n[gamepad]\nCIRCLE = y\n", "Fire, choose, type a key",
       "J, K", "A"},
      {"[keyboard]\nCROSS = J, K\nHOME = F2\n[gamepad]\nCIRCLE = y\n", "HOME menu, anywhere", "F2",
       "Guide"},
      {"[keyboard]\nCROSS = J, K\nHOME = F2\n[gamepad]\nCIRCLE = y\n", "Switch gun", "T, Tab", "-"},
      {"[keyboard]\nUP = W\n", "Aim, move in menus", "W / Down / Left / Right",
       "D-pad, left stick (aim)"},
  };
  for (const auto& c : cases) {
    // An empty file string stands for no file at all and uses defaultControls.
    const auto rows =
        controlsCardRows(*c.file ? parseControls(c.file, problems) : defaultControls());
    EXPECT_EQ(rowText(rows, c.does, true), c.keyboard) << c.file << c.does;
    EXPECT_EQ(rowText(rows, c.does, false), c.gamepad) << c.file << c.does;
  }
  EXPECT_TRUE(problems.empty());
}

// Keeps every trace line it is given: nothing of the host's screens may arrive.
struct TracingRuntime : rt::Runtime {
  uint64_t nowUs() override { return 0; }
  void waitNextTick() override {}
  void delayUs(uint64_t) override {}
  rt::PadState pad() override { return {}; }
  void present(const uint32_t*) override {}
  bool soundOutput() override { return false; }
  int64_t seedTime() override { return 0; }
  // Tracing is on, so any trace the screens send is kept in lines and fails the test.
  bool tracing() override { return true; }
  void trace(std::string_view fields) override { lines.emplace_back(fields); }
  // Nothing on these screens may end the game; a call aborts the test run.
  [[noreturn]] void exitGame() override { std::abort(); }
  std::vector<std::string> lines;
};

// Installs the tracing runtime before each test, then shuts down the graphics and audio kits and
// uninstalls the runtime after it.
class Screens : public testing::Test {
 protected:
  void SetUp() override { rt::install(&runtime); }
  void TearDown() override {
    geShutdown();
    aalibShutdown();
    rt::install(nullptr);
  }

  static constexpr uint32_t kGrey = 0xff808080;  // 0xAARRGGBB, as the frame holds it
  const std::vector<uint32_t> picture =
      std::vector<uint32_t>(size_t{rt::kScreenWidth} * rt::kScreenHeight, kGrey);
  TracingRuntime runtime;
  // One start time for each test; the timed checks use offsets from it, so the wall clock never
  // decides them.
  SystemUi::Clock::time_point t0 = SystemUi::Clock::now();
};

size_t countColour(const std::vector<uint32_t>& frame, uint32_t colour) {
  return static_cast<size_t>(std::count(frame.begin(), frame.end(), colour));
}

// The first compose checks that a closed UI copies the picture unchanged. The menu then dims the
// copy and marks the selection in red, while the source stays grey. DOWN and CROSS open the
// controls card, which draws a frame different from the menu's.
TEST_F(Screens, TheMenuDimsThePictureAndDrawsOverACopyWithoutATrace) {
  SystemUi ui(defaultControls(), {}, {});
  std::vector<uint32_t> out;
  ui.compose(picture, out, t0, rt::Runtime::InputDevice::kKeyboard, false);
  EXPECT_EQ(out, picture) << "nothing shows until something opens";

  ui.openMenu();
  ui.compose(picture, out, t0, rt::Runtime::InputDevice::kKeyboard, false);
  // Fewer than a thousandth of the pixels keep the grey, and the first pixel's low (blue) byte is
  // darker.
  EXPECT_LT(countColour(out, kGrey), picture.size() / 1000) << "the whole picture is dimmed";
  EXPECT_LT(out[0] & 0xff, kGrey & 0xff);
  EXPECT_GT(countColour(out, 0xffff140a), 0u) << "the selected entry in the game's red";
  EXPECT_EQ(countColour(picture, kGrey), picture.size()) << "the game's picture is untouched";
  ui.press(MenuKey::kDown);
  ui.press(MenuKey::kChoose);
  std::vector<uint32_t> card;
  ui.compose(picture, card, t0, rt::Runtime::InputDevice::kGamepad, false);
  EXPECT_NE(card, out);
  EXPECT_TRUE(runtime.lines.empty()) << runtime.lines.front();
}

// -3 from 10 gives 7, and +20 stops at 10. The +1 at 500 ms changes nothing and saves nothing, yet
// it still restarts the bar's second: the bar shows at 1400 ms and is gone at 1500 ms.
TEST_F(Screens, VolumeKeysStepInTenthsAndTheBarShowsForASecond) {
  std::vector<Settings> saved;
  SystemUi ui(defaultControls(), {}, [&](const Settings& s) { saved.push_back(s); });
  ui.stepVolume(-3, t0);
  EXPECT_EQ(aalibVolume().master, 7) << "the audio kit follows";
  ui.stepVolume(+20, t0);
  EXPECT_EQ(ui.settings().volume.master, 10);
  ui.stepVolume(+1, t0 + std::chrono::milliseconds(500));
  ASSERT_EQ(saved.size(), 2u) << "a press at the top changes nothing to save";
  EXPECT_EQ(saved.front().volume.master, 7);

  std::vector<uint32_t> out;
  EXPECT_TRUE(ui.showing(t0 + std::chrono::milliseconds(1400))) << "a second from the last press";
  ui.compose(picture, out, t0 + std::chrono::milliseconds(1400),
             rt::Runtime::InputDevice::kKeyboard, false);
  EXPECT_GT(countColour(out, 0xffff140a), 0u) << "lit segments";
  EXPECT_GT(countColour(out, kGrey), picture.size() * 3 / 4) << "a small bar, not a dim";
  EXPECT_FALSE(ui.showing(t0 + std::chrono::milliseconds(1500)));
  ui.compose(picture, out, t0 + std::chrono::milliseconds(1500),
             rt::Runtime::InputDevice::kKeyboard, false);
  EXPECT_EQ(out, picture);
}

// The volume {10, 5, 5} applies from construction. The menu then goes to the Volume page, raises
// music from 5 to 6 and lowers effects from 5 to 3.
TEST_F(Screens, TheMenusVolumeSetsMusicAndEffectsApart) {
  SystemUi ui(defaultControls(), {.volume = {10, 5, 5}}, {});
  EXPECT_EQ(aalibVolume(), (AalibVolume{10, 5, 5})) << "the remembered volume from the start";
  ui.openMenu();
  for (const MenuKey key : {kDown, kDown, kChoose, kDown, kRight, kDown, kLeft, kLeft})
    ui.press(key);
  EXPECT_EQ(aalibVolume(), (AalibVolume{10, 6, 3}));
}

TEST(Settings, GoodLinesSetTheirValueAndBadOnesAreNamedAndIgnored) {
  std::vector<SettingsProblem> problems;
  const Settings read = parseSettings(
      "# mine\r\nvolume = 3  # quiet\r\n\nmusic=11\nEffects = 2\neffects = 4\nfullscreen = yes\n"
      "scale = 0\nscale: 3\nloud = 1\nscale = 3\n",
      problems);
  EXPECT_EQ(read, (Settings{.volume = {3, 10, 4}, .fullscreen = true, .scale = 3}));
  std::vector<int> lines;
  for (const auto& p : problems) lines.push_back(p.line);
  EXPECT_EQ(lines, (std::vector<int>{4, 5, 8, 9, 10}));
  EXPECT_EQ(problems.front().what,
            "music needs a whole number from 0 to 10, not \"11\"; the line is ignored");

  const Settings mine{.volume = {0, 7, 9}, .fullscreen = true, .scale = 4};
  problems.clear();
  // A formatted Settings must read back equal and raise no problems.
  EXPECT_EQ(parseSettings(formatSettings(mine), problems), mine);
  EXPECT_TRUE(problems.empty());
}

// A missing file gives the defaults with no message. A save followed by a load returns the saved
// values. Damaged content, or a folder where the file should be, gives the defaults and exactly
// one message, and saving over that folder fails.
TEST(Settings, SurviveARestartAndADamagedFileNeverStopsTheGame) {
  testsupport::TempDataDir dir;
  const auto file = dir / "rotfall" / "settings.ini";
  std::vector<std::string> messages;
  EXPECT_EQ(loadSettings(file, messages), Settings{}) << "none yet: the defaults";
  EXPECT_TRUE(messages.empty());

  const Settings mine{.volume = {4, 10, 6}, .fullscreen = false, .scale = 3};
  std::string error;
  ASSERT_TRUE(saveSettings(file, mine, error)) << error;
  EXPECT_EQ(loadSettings(file, messages), mine);
  EXPECT_TRUE(messages.empty());

  // The explicit length 13 keeps the NUL byte and the text after it, which a plain literal would
  // cut off. The NUL makes the whole file count as not text, so even the valid volume line before
  // it is ignored.
  dir.write("rotfall/settings.ini", std::string("volume = 2\n\0\n", 13));
  EXPECT_EQ(loadSettings(file, messages), Settings{});
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], file.string() + ": not a text file; the default settings hold");

  std::filesystem::remove(file);
  std::filesystem::create_directory(file);
  messages.clear();
  EXPECT_EQ(loadSettings(file, messages), Settings{});
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_FALSE(saveSettings(file, mine, error)) << "a folder in its place is not replaced";
}

}  // namespace
}  // namespace host
