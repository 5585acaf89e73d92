// The controls file: the parser on a table of good and bad lines, and the file as the program
// meets it (missing, in the way, full of mistakes).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <pspctrl.h>

#include "controls.h"
#include "temp_data_dir.h"

namespace host {
namespace {

using testsupport::TempDataDir;

// Returns the OR of the buttons of every keyboard binding on this key, so a key bound to two
// buttons shows both bits and an unbound key gives 0; with the defaults, SDLK_x gives
// PSP_CTRL_CROSS alone.
uint32_t buttonsOfKey(const Controls& controls, SDL_Keycode key) {
  uint32_t buttons = 0;
  for (const KeyBinding& k : controls.keys)
    if (k.key == key) buttons |= k.button;
  return buttons;
}

// The gamepad twin of buttonsOfKey: the OR of the PSP buttons of every binding on this controller
// button, or 0 when none.
uint32_t buttonsOfPad(const Controls& controls, SDL_GameControllerButton button) {
  uint32_t buttons = 0;
  for (const PadBinding& b : controls.padButtons)
    if (b.button == button) buttons |= b.pad;
  return buttons;
}

// The text from defaultControlsText must parse back into the same bindings, compared key by key
// rather than in list order.
TEST(Controls, TheWrittenDefaultsReadBackAsTheDefaults) {
  std::vector<ControlsProblem> problems;
  const Controls read = parseControls(defaultControlsText(), problems);
  // The message after << is evaluated only when the expectation fails, so front() is read only
  // when problems holds something.
  EXPECT_TRUE(problems.empty()) << problems.front().line << ": " << problems.front().what;
  const Controls defaults = defaultControls();
  // The sizes are compared first because the per-key loop below would not notice extra bindings
  // that only the parsed list has.
  ASSERT_EQ(read.keys.size(), defaults.keys.size());
  for (const KeyBinding& k : defaults.keys)
    EXPECT_EQ(buttonsOfKey(read, k.key), k.button) << SDL_GetKeyName(k.key);
  ASSERT_EQ(read.padButtons.size(), defaults.padButtons.size());
  for (const PadBinding& b : defaults.padButtons) EXPECT_EQ(buttonsOfPad(read, b.button), b.pad);
  // Pins O to CIRCLE in the defaults themselves, whatever the text says.
  EXPECT_EQ(buttonsOfKey(defaults, SDLK_o), unsigned{PSP_CTRL_CIRCLE}) << "O: Back";
}

// A good line takes the keys it names from whatever button had them and drops its own button's
// default keys; every other button keeps its defaults. For example, "CROSS = J" leaves X and SPACE
// bound to nothing, while C stays on CIRCLE.
TEST(Controls, GoodLinesReplaceTheirButtonsAndTakeTheirKeysFromOthers) {
  struct KeyIs {
    SDL_Keycode key;
    uint32_t buttons;
  };
  const struct {
    const char* text;
    std::vector<KeyIs> keys;
  } cases[] = {
      {"[keyboard]\nCROSS = J\n",
       {{SDLK_j, PSP_CTRL_CROSS}, {SDLK_x, 0}, {SDLK_SPACE, 0}, {SDLK_c, PSP_CTRL_CIRCLE}}},
      // A byte-order mark from the editor, before the first section.
      {"\xEF\xBB\xBF[keyboard]\nCROSS = J\n", {{SDLK_j, PSP_CTRL_CROSS}, {SDLK_x, 0}}},
      // X leaves CROSS for CIRCLE, whose own defaults go; CROSS keeps its others.
      {"[keyboard]\ncircle = x\n",
       {{SDLK_x, PSP_CTRL_CIRCLE}, {SDLK_c, 0}, {SDLK_SPACE, PSP_CTRL_CROSS}}},
      {"[Keyboard]\nSTART = Escape, Keypad Enter\n",
       {{SDLK_KP_ENTER, PSP_CTRL_START}, {SDLK_p, 0}, {SDLK_RETURN, PSP_CTRL_CROSS}}},
      {"# mine\r\n\r\n[keyboard]\r\n; note\r\n  SELECT =Left Shift  \r\n",
       {{SDLK_LSHIFT, PSP_CTRL_SELECT}, {SDLK_RSHIFT, 0}}},
  };
  // Each case must parse without any problem, and every listed key must carry exactly the listed
  // buttons, 0 meaning unbound.
  for (const auto& c : cases) {
    std::vector<ControlsProblem> problems;
    const Controls controls = parseControls(c.text, problems);
    EXPECT_TRUE(problems.empty()) << c.text << problems.front().what;
    for (const KeyIs& k : c.keys)
      EXPECT_EQ(buttonsOfKey(controls, k.key), k.buttons) << c.text << SDL_GetKeyName(k.key);
  }

  // A [gamepad] section remaps pad buttons only; swapping A and B here must leave the keyboard's X
  // on CROSS.
  std::vector<ControlsProblem> problems;
  const Controls swapped = parseControls("[gamepad]\nCROSS = b\nCIRCLE = a\n", problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(buttonsOfPad(swapped, SDL_CONTROLLER_BUTTON_A), unsigned{PSP_CTRL_CIRCLE});
  EXPECT_EQ(buttonsOfPad(swapped, SDL_CONTROLLER_BUTTON_B), unsigned{PSP_CTRL_CROSS});
  EXPECT_EQ(buttonsOfKey(swapped, SDLK_x), unsigned{PSP_CTRL_CROSS}) << "the keyboard untouched";
}

// Each case must give exactly one problem, with its line (0 when the whole text is at fault), a
// message holding the expected words and no line break, and CROSS still on both X and pad A. The
// last text is built with an explicit length of 23 (21 bytes of "[keyboard]\nCROSS = J\n", then
// the NUL and 0x7f), because the literal's NUL would otherwise end the string.
TEST(Controls, EachBadLineIsNamedAndItsButtonKeepsItsDefaults) {
  const struct {
    std::string text;
    int line;
    const char* says;
  } cases[] = {
      {"[keyboard]\nCROSS = Flurb\n", 2, "unknown key \"Flurb\""},
      {"[keyboard]\nJUMP = J\n", 2, "unknown button \"JUMP\""},
      {"[keyboard]\nCROSS J\n", 2, "expected BUTTON = names"},
      {"CROSS = J\n", 1, "before [keyboard]"},
      {"[mouse]\nCROSS = J\n", 1, "unknown section \"[mouse]\""},
      {"[keyboard]\nSQUARE = J\nCROSS = J\n", 3, "\"J\" is already SQUARE on line 2"},
      {"[keyboard]\nCROSS = J, J\n", 2, "twice"},
      {"[keyboard]\nCROSS = J,, K\n", 2, "an empty name"},
      {"[keyboard]\nCROSS =\n", 2, "an empty name"},
      {"[keyboard]\nCROSS = F12\n", 2, "kept for screenshots"},
      {"[keyboard]\nSQUARE = J\nSQUARE = K\n", 3, "SQUARE is already set on line 2"},
      {"[gamepad]\nCROSS = z\n", 2, "unknown gamepad button \"z\""},
      {"[keyboard]\nCROSS = \x01\xff\n", 2, "\"\\x01\\xff\""},
      {"", 0, "empty"},
      {std::string("[keyboard]\nCROSS = J\n\0\x7f", 23), 0, "not a text file"},
  };
  for (const auto& c : cases) {
    std::vector<ControlsProblem> problems;
    const Controls controls = parseControls(c.text, problems);
    // An ASSERT, because problems[0] is read next and would not exist if nothing was reported.
    ASSERT_EQ(problems.size(), 1u) << c.text;
    EXPECT_EQ(problems[0].line, c.line) << c.text;
    EXPECT_NE(problems[0].what.find(c.says), std::string::npos) << problems[0].what;
    EXPECT_EQ(problems[0].what.find('\n'), std::string::npos) << problems[0].what;
    // A bad line changes no binding. Even in the case whose second line binds J to SQUARE, the
    // rejected third line leaves CROSS on its default X.
    EXPECT_EQ(buttonsOfKey(controls, SDLK_x), unsigned{PSP_CTRL_CROSS}) << c.text;
    EXPECT_EQ(buttonsOfPad(controls, SDL_CONTROLLER_BUTTON_A), unsigned{PSP_CTRL_CROSS}) << c.text;
  }
}

// With no file there, loadControls creates the folders, writes the default text and reports
// nothing.
TEST(ControlsFile, TheFirstRunWritesTheDefaults) {
  TempDataDir home;
  const auto file = home / "config/rotfall/controls.ini";
  std::vector<std::string> messages;
  const Controls controls = loadControls(file, messages);
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(home.read("config/rotfall/controls.ini"), defaultControlsText());
  EXPECT_EQ(buttonsOfKey(controls, SDLK_x), unsigned{PSP_CTRL_CROSS});
  // Written as the saves are: a link under an older fixed temporary name is never followed.
  home.write("elsewhere", "mine");
  std::filesystem::remove(file);
  // A symlink sits at the file's name plus ".new". The default file must be written without
  // writing through it, so "elsewhere" keeps its own contents.
  std::filesystem::create_symlink(home / "elsewhere", file.string() + ".new");
  loadControls(file, messages);
  EXPECT_EQ(home.read("elsewhere"), "mine");
  EXPECT_EQ(home.read("config/rotfall/controls.ini"), defaultControlsText());

  home.write("config/rotfall/controls.ini", "[keyboard]\nCROSS = J\n");
  EXPECT_EQ(buttonsOfKey(loadControls(file, messages), SDLK_j), unsigned{PSP_CTRL_CROSS});
  // messages has gathered every loadControls call so far, so this checks that all three added
  // nothing.
  EXPECT_TRUE(messages.empty()) << "a file of the player's own is read, never rewritten";
  EXPECT_EQ(home.read("config/rotfall/controls.ini"), "[keyboard]\nCROSS = J\n");
}

// Each unreadable path gives one message that names the path and the reason, and the defaults are
// used.
TEST(ControlsFile, WhatCannotBeReadGivesOneLineAndTheDefaults) {
  TempDataDir home;
  home.write("blocker", "a file where a folder should be");
  std::filesystem::create_directory(home / "folder.ini");
  // A FIFO that nothing writes to; reading it as the controls file would wait forever, so it must
  // be turned away as not regular.
  ASSERT_EQ(mkfifo((home / "fifo.ini").c_str(), 0600), 0);
  // 70 KiB of comment characters, over the 64 KiB the message names.
  home.write("large.ini", std::string(70 * 1024, '#'));
  const struct {
    std::filesystem::path file;
    const char* says;
  } cases[] = {
      {home / "folder.ini", "not a regular file"},
      {home / "fifo.ini", "not a regular file"},  // and the read never blocks
      {home / "large.ini", "larger than 64 KiB"},
      {home / "blocker/controls.ini", "cannot write the default controls"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> messages;
    const Controls controls = loadControls(c.file, messages);
    ASSERT_EQ(messages.size(), 1u) << c.file;
    EXPECT_NE(messages[0].find(c.says), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find(c.file.string()), std::string::npos) << messages[0];
    EXPECT_EQ(buttonsOfKey(controls, SDLK_x), unsigned{PSP_CTRL_CROSS});
  }
}

TEST(ControlsFile, ManyProblemsAreCutShortWithACount) {
  TempDataDir home;
  std::string text = "[keyboard]\n";
  for (int i = 0; i < 15; ++i) text += "CROSS = Nothing" + std::to_string(i) + "\n";
  home.write("controls.ini", text);
  std::vector<std::string> messages;
  loadControls(home / "controls.ini", messages);
  ASSERT_EQ(messages.size(), 11u);
  EXPECT_NE(messages[0].find("controls.ini, line 2: unknown key \"Nothing0\""), std::string::npos)
      << messages[0];
  EXPECT_NE(messages[10].find("5 more problems"), std::string::npos) << messages[10];
}

}  // namespace
}  // namespace host
