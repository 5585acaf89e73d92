/*
 * Reads and writes the player's controls file, a text file with [keyboard] and [gamepad] sections
 * whose lines give each pad button its keys or gamepad buttons. loadControls writes the default
 * text when no file is there; otherwise it reads at most 64 KiB and hands the text to
 * parseControls. The Parser walks the text once, line by line, checks each binding line in full,
 * and records the good ones in a SectionLines per section. result() lays those records over the
 * default tables. Every rejected line becomes a ControlsProblem with its line number, and
 * loadControls turns the first ten into messages.
 */
#include "controls.h"

#include <fileio.h>
#include <pspctrl.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <span>
#include <system_error>

#include "input_script.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// Every button the file can set, in the order the written file lists them.
constexpr std::array<uint32_t, 13> kButtonOrder = {
    PSP_CTRL_UP,       PSP_CTRL_DOWN,     PSP_CTRL_LEFT,     PSP_CTRL_RIGHT, PSP_CTRL_CROSS,
    PSP_CTRL_CIRCLE,   PSP_CTRL_SQUARE,   PSP_CTRL_TRIANGLE, PSP_CTRL_START, PSP_CTRL_SELECT,
    PSP_CTRL_LTRIGGER, PSP_CTRL_RTRIGGER, kHomeButton,
};

// HOME is not one of the pad's buttons, so controlButtonBit and controlButtonName handle this name
// themselves before asking the pad's own lookups.
constexpr std::string_view kHomeName = "HOME";

// Letters follow the keyboard's layout (the key that shows an X is CROSS), as players read them.
// O is CIRCLE as well, since the screens' hints name the face buttons by their symbols.
constexpr KeyBinding kDefaultKeys[] = {
    {SDLK_UP, PSP_CTRL_UP},
    {SDLK_DOWN, PSP_CTRL_DOWN},
    {SDLK_LEFT, PSP_CTRL_LEFT},
    {SDLK_RIGHT, PSP_CTRL_RIGHT},
    {SDLK_x, PSP_CTRL_CROSS},
    {SDLK_SPACE, PSP_CTRL_CROSS},
    {SDLK_RETURN, PSP_CTRL_CROSS},
    {SDLK_KP_ENTER, PSP_CTRL_CROSS},
    {SDLK_c, PSP_CTRL_CIRCLE},
    {SDLK_o, PSP_CTRL_CIRCLE},
    {SDLK_BACKSPACE, PSP_CTRL_CIRCLE},
    {SDLK_s, PSP_CTRL_SQUARE},
    {SDLK_r, PSP_CTRL_SQUARE},
    {SDLK_t, PSP_CTRL_TRIANGLE},
    {SDLK_TAB, PSP_CTRL_TRIANGLE},
    {SDLK_ESCAPE, PSP_CTRL_START},
    {SDLK_p, PSP_CTRL_START},
    {SDLK_RSHIFT, PSP_CTRL_SELECT},
    {SDLK_q, PSP_CTRL_LTRIGGER},
    {SDLK_e, PSP_CTRL_RTRIGGER},
    {SDLK_HOME, kHomeButton},
    {SDLK_F1, kHomeButton},
};

// Gives each of the 13 buttons in kButtonOrder exactly one gamepad button.
constexpr PadBinding kDefaultPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PSP_CTRL_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PSP_CTRL_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PSP_CTRL_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PSP_CTRL_RIGHT},
    {SDL_CONTROLLER_BUTTON_A, PSP_CTRL_CROSS},
    {SDL_CONTROLLER_BUTTON_B, PSP_CTRL_CIRCLE},
    {SDL_CONTROLLER_BUTTON_X, PSP_CTRL_SQUARE},
    {SDL_CONTROLLER_BUTTON_Y, PSP_CTRL_TRIANGLE},
    {SDL_CONTROLLER_BUTTON_START, PSP_CTRL_START},
    {SDL_CONTROLLER_BUTTON_BACK, PSP_CTRL_SELECT},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PSP_CTRL_LTRIGGER},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PSP_CTRL_RTRIGGER},
    {SDL_CONTROLLER_BUTTON_GUIDE, kHomeButton},
};

// The window keeps these keys for itself.
struct ReservedKey {
  SDL_Keycode key;
  const char* use;
};
// inputNamed rejects these keys in [keyboard], so a line that names one is skipped and its button
// keeps its defaults; several keycodes share one use.
constexpr ReservedKey kReservedKeys[] = {
    {SDLK_F11, "full screen"},     {SDLK_F12, "screenshots"},  {SDLK_PLUS, "the volume"},
    {SDLK_EQUALS, "the volume"},   {SDLK_MINUS, "the volume"}, {SDLK_KP_PLUS, "the volume"},
    {SDLK_KP_MINUS, "the volume"},
};

// Passed to readAsset as the read limit; when the read fails with EFBIG, loadControls reports
// "larger than 64 KiB" and the defaults hold.
constexpr size_t kMaxFileBytes = 64 * 1024;
// Caps the problem lines loadControls reports; with 13 problems, 10 are listed and one more line
// says "3 more problems not shown".
constexpr size_t kMaxReported = 10;

constexpr const char* kHeader =
    "# Rotfall controls: the keys and gamepad buttons that press each button of the pad.\n"
    "# Written with the defaults on the first run. Change a line to remap its button:\n"
    "#\n"
    "#   BUTTON = name, name, ...\n"
    "#\n"
    "# The names replace every default of that button, and a key taken from another button\n"
    "# leaves it. A key serves one button only. A wrong line is reported when the game starts,\n"
    "# and its button keeps its defaults. Delete this file to have the defaults written again.\n";

constexpr const char* kKeyboardNotes =
    "# Keys by the names SDL gives them: letters and digits as themselves, and Up, Down, Left,\n"
    "# Right, Space, Return, Keypad Enter, Backspace, Tab, Escape, Left Shift, Right Shift,\n"
    "# Left Ctrl, Right Ctrl, Left Alt, Home, Keypad 0 ... Keypad 9, F1 ... F10. A comma can't\n"
    "# be named. F11 (full screen), F12 (screenshot) and + - (volume) are the window's own.\n";

constexpr const char* kGamepadNotes =
    "# Gamepad buttons by position: a (bottom), b (right), x (left), y (top), back, guide,\n"
    "# start, leftstick, rightstick, leftshoulder, rightshoulder, dpup, dpdown, dpleft, dpright.\n"
    "# Back with a shoulder (right louder, left softer) is the volume.\n";

// Upper-cases ASCII letters only, so section headings and button names match in any case:
// "[Gamepad]" and "cross = x" are both taken.
std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Always returns at least one name, and each is trimmed. "x, , c" gives "x", "", "c", and a bare
// "CROSS =" gives one empty name; parseBinding refuses an empty name, so a line can't clear a
// button.
std::vector<std::string_view> splitNames(std::string_view list) {
  std::vector<std::string_view> names;
  for (;;) {
    const size_t comma = list.find(',');
    names.push_back(trimBlanks(list.substr(0, comma)));
    if (comma == std::string_view::npos) return names;
    list.remove_prefix(comma + 1);
  }
}

// kNone holds until the first heading. kUnknown follows a bad heading, and its lines are skipped
// without further reports.
enum class Section { kNone, kKeyboard, kGamepad, kUnknown };

// One binding named on a line: a key or a gamepad button, by its number.
using Input = int;

// Records which button an input went to and on which line, so a later line naming the same input
// can cite both.
struct Claim {
  uint32_t button;
  int line;
};

// The good line that set a button.
struct ButtonLine {
  int line;
  // In the order the line named them, each input at most once.
  std::vector<Input> inputs;
};

// What the good lines of one section said.
struct SectionLines {
  std::map<uint32_t, ButtonLine> buttons;  // by button
  std::map<Input, Claim> claims;           // by input
};

// Parses a file in a single pass. Keyboard and gamepad records are kept apart because both kinds
// of input are plain ints and their numbers can coincide. Problems go into the caller's vector,
// which must outlive the parser.
class Parser {
 public:
  explicit Parser(std::vector<ControlsProblem>& problems) : problems_(problems) {}
  void parse(std::string_view text);
  Controls result() const;

 private:
  void parseLine(std::string_view line);
  void parseSection(std::string_view line);
  // The complaint about the binding line, empty when it is taken.
  std::string parseBinding(std::string_view line);
  // The input a name stands for in the current section, or the complaint.
  std::optional<Input> inputNamed(std::string_view name, std::string& complaint) const;
  std::string describe(Input input) const;
  // parseLine returns before any binding work unless the section is kKeyboard or kGamepad, so the
  // gamepad branch here only ever serves [gamepad].
  SectionLines& lines() { return section_ == Section::kKeyboard ? keyboard_ : gamepad_; }

  std::vector<ControlsProblem>& problems_;
  Section section_ = Section::kNone;
  // Counts every line, blank and comment lines included, so the numbers in reports match what an
  // editor shows.
  int lineNumber_ = 0;
  SectionLines keyboard_;
  SectionLines gamepad_;
};

void Parser::parse(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) {
    problems_.push_back({0, "not a text file; the default controls hold"});
    return;
  }
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    problems_.push_back({0, "the file is empty; the default controls hold"});
    return;
  }
  while (!text.empty()) {
    const size_t end = text.find('\n');
    ++lineNumber_;
    parseLine(trimBlanks(text.substr(0, end)));
    // After a final newline the remaining text is empty and the loop stops, so "a\nb\n" counts two
    // lines, not three.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  }
}

void Parser::parseLine(std::string_view line) {
  // A comment has to start the line; a '#' after a name becomes part of that name.
  if (line.empty() || line.front() == '#' || line.front() == ';') return;
  if (line.front() == '[') return parseSection(line);
  if (section_ == Section::kUnknown) return;  // reported at its heading
  if (section_ == Section::kNone) {
    problems_.push_back({lineNumber_, "comes before [keyboard] or [gamepad]; it is skipped"});
    return;
  }
  if (std::string complaint = parseBinding(line); !complaint.empty())
    problems_.push_back({lineNumber_, std::move(complaint)});
}

// Takes the text between '[' and the first ']'. Without a ']', find gives npos and substr takes
// the rest of the line. Either way the line must also end in ']', so "[keyboard] x" is an unknown
// section, while "[ gamepad ]" is accepted because of the trim.
void Parser::parseSection(std::string_view line) {
  const std::string name = upper(trimBlanks(line.substr(1, line.find(']') - 1)));
  if (line.back() == ']' && name == "KEYBOARD") {
    section_ = Section::kKeyboard;
  } else if (line.back() == ']' && name == "GAMEPAD") {
    section_ = Section::kGamepad;
  } else {
    section_ = Section::kUnknown;
    problems_.push_back({lineNumber_, "unknown section " + quotedWord(line) +
                                          " (there are [keyboard] and [gamepad]); its lines are "
                                          "skipped"});
  }
}

// The first bad name rejects the whole line, and nothing is stored until every name has passed. A
// rejected line therefore leaves no claims, and a later line may still set the same button.
std::string Parser::parseBinding(std::string_view line) {
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos)
    return "expected BUTTON = names, not " + quotedWord(line) + "; it is skipped";
  const std::string buttonName = upper(trimBlanks(line.substr(0, equals)));
  const std::optional<uint32_t> button = controlButtonBit(buttonName);
  if (!button)
    return "unknown button " + quotedWord(trimBlanks(line.substr(0, equals))) + "; it is skipped";
  const std::string keeps = "; " + buttonName + " keeps its defaults";
  SectionLines& taken = lines();
  // Within a section, the first good line for a button wins and later ones are reported.
  if (const auto earlier = taken.buttons.find(*button); earlier != taken.buttons.end())
    return buttonName + " is already set on line " + std::to_string(earlier->second.line) +
           "; this line is skipped";

  std::vector<Input> inputs;
  for (const std::string_view name : splitNames(line.substr(equals + 1))) {
    if (name.empty()) return "an empty name in the list" + keeps;
    std::string complaint;
    const std::optional<Input> input = inputNamed(name, complaint);
    if (!input) return complaint + keeps;
    if (std::find(inputs.begin(), inputs.end(), *input) != inputs.end())
      return "names " + describe(*input) + " twice" + keeps;
    // Only inputs claimed by earlier good lines count here. An input held by another button's
    // defaults is free to take, and merged removes it from that button.
    if (const auto claim = taken.claims.find(*input); claim != taken.claims.end())
      return describe(*input) + " is already " +
             std::string(controlButtonName(claim->second.button)) + " on line " +
             std::to_string(claim->second.line) + keeps;
    inputs.push_back(*input);
  }
  // Claims are recorded only after the whole list has passed, which is why the duplicate check
  // above has to look in inputs as well.
  for (const Input input : inputs) taken.claims[input] = {*button, lineNumber_};
  taken.buttons[*button] = {lineNumber_, std::move(inputs)};
  return {};
}

// Keyboard names go through SDL's key-name lookup and then the reserved keys. The gamepad branch
// does no reserved check.
std::optional<Input> Parser::inputNamed(std::string_view name, std::string& complaint) const {
  const std::string text(name);
  if (section_ == Section::kKeyboard) {
    const SDL_Keycode key = SDL_GetKeyFromName(text.c_str());
    if (key == SDLK_UNKNOWN) {
      complaint = "unknown key " + quotedWord(name);
      return std::nullopt;
    }
    for (const ReservedKey& reserved : kReservedKeys) {
      if (key == reserved.key) {
        complaint = describe(key) + " is kept for " + reserved.use;
        return std::nullopt;
      }
    }
    return key;
  }
  const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(text.c_str());
  if (button == SDL_CONTROLLER_BUTTON_INVALID) {
    complaint = "unknown gamepad button " + quotedWord(name);
    return std::nullopt;
  }
  return button;
}

// Reads section_ to decide what kind of input this is, so it is only correct while the section the
// input came from is still current, as it is in parseBinding.
std::string Parser::describe(Input input) const {
  if (section_ == Section::kKeyboard)
    return "the key \"" + std::string(SDL_GetKeyName(input)) + "\"";
  const char* name =
      SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(input));
  // SDL may have no string for a button number, so a null name prints as "?".
  return "the gamepad button \"" + std::string(name ? name : "?") + "\"";
}

// The defaults, with each button the file names replaced by its line and every input the file
// gives to a button taken away from the button it had by default.
// Both kinds of binding are an input and then the pad button it presses.
template <typename Binding, typename Make>
std::vector<Binding> merged(std::span<const Binding> defaults, const SectionLines& lines,
                            Make make) {
  // Example: a file line "CIRCLE = x" claims x and sets CIRCLE. The default x→CROSS goes because x
  // is claimed; c, o and Backspace go because CIRCLE is set. Then x→CIRCLE is appended, and CROSS
  // keeps Space, Return and Keypad Enter.
  std::vector<Binding> out;
  for (const Binding& b : defaults) {
    // This needs the input first and the pad button second, which is how KeyBinding and PadBinding
    // are laid out.
    const auto& [input, button] = b;
    if (!lines.buttons.contains(button) && !lines.claims.contains(input)) out.push_back(b);
  }
  // The file's bindings follow the surviving defaults, by button bit (std::map order) and then in
  // the order each line named them.
  for (const auto& [button, set] : lines.buttons)
    for (const Input input : set.inputs) out.push_back(make(input, button));
  return out;
}

// Each section is merged on its own, so a file with only [gamepad] leaves every default key in
// place.
Controls Parser::result() const {
  Controls controls;
  controls.keys = merged<KeyBinding>(kDefaultKeys, keyboard_, [](Input input, uint32_t button) {
    return KeyBinding{input, button};
  });
  controls.padButtons =
      merged<PadBinding>(kDefaultPadButtons, gamepad_, [](Input input, uint32_t button) {
        return PadBinding{static_cast<SDL_GameControllerButton>(input), button};
      });
  return controls;
}

std::string fileLine(const fs::path& file, const ControlsProblem& problem) {
  std::string line = file.string();
  if (problem.line > 0) line += ", line " + std::to_string(problem.line);
  return line + ": " + problem.what;
}

// A failure to create the folder is ignored, and the replaceFile failure that follows is reported
// through the errno it leaves.
bool writeDefaults(const fs::path& file, std::string& error) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (replaceFile(file, defaultControlsText())) return true;
  error = std::strerror(errno);
  return false;
}

}  // namespace

// The match is exact; parseBinding upper-cases the name before calling.
std::optional<uint32_t> controlButtonBit(std::string_view name) {
  if (name == kHomeName) return kHomeButton;
  return padButtonBit(name);
}

std::string_view controlButtonName(uint32_t bit) {
  return bit == kHomeButton ? kHomeName : padButtonName(bit);
}

// Buttons outside this table fall back to SDL's string for the button, then to "?".
std::string gamepadButtonLabel(SDL_GameControllerButton button) {
  struct Label {
    SDL_GameControllerButton button;
    const char* label;
  };
  static constexpr Label kLabels[] = {
      {SDL_CONTROLLER_BUTTON_A, "A"},
      {SDL_CONTROLLER_BUTTON_B, "B"},
      {SDL_CONTROLLER_BUTTON_X, "X"},
      {SDL_CONTROLLER_BUTTON_Y, "Y"},
      {SDL_CONTROLLER_BUTTON_BACK, "Back"},
      {SDL_CONTROLLER_BUTTON_GUIDE, "Guide"},
      {SDL_CONTROLLER_BUTTON_START, "Start"},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, "L3"},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, "R3"},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "LB"},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "RB"},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, "Up"},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "Down"},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "Left"},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "Right"},
  };
  for (const Label& l : kLabels)
    if (l.button == button) return l.label;
  const char* name = SDL_GameControllerGetStringForButton(button);
  return name ? name : "?";
}

// Copies both default tables in their own order.
Controls defaultControls() {
  return {{std::begin(kDefaultKeys), std::end(kDefaultKeys)},
          {std::begin(kDefaultPadButtons), std::end(kDefaultPadButtons)}};
}

// Writes one line per button of kButtonOrder in each section, listing every default that presses
// it.
std::string defaultControlsText() {
  std::string text = kHeader;
  auto section = [&](const char* heading, const char* notes, auto namesOf) {
    ((text += '\n') += heading) += '\n';
    text += notes;
    for (const uint32_t button : kButtonOrder) {
      text += std::string(controlButtonName(button)) + " =";
      // The first name follows " =" after a space and later ones after ", ", giving lines such as
      // "UP = Up".
      std::string separator = " ";
      for (const std::string& name : namesOf(button)) {
        text += separator + name;
        separator = ", ";
      }
      text += '\n';
    }
  };
  section("[keyboard]", kKeyboardNotes, [](uint32_t button) {
    std::vector<std::string> names;
    for (const KeyBinding& k : kDefaultKeys)
      if (k.button == button) names.emplace_back(SDL_GetKeyName(k.key));
    return names;
  });
  section("[gamepad]", kGamepadNotes, [](uint32_t button) {
    std::vector<std::string> names;
    for (const PadBinding& p : kDefaultPadButtons)
      if (p.pad == button) names.emplace_back(SDL_GameControllerGetStringForButton(p.button));
    return names;
  });
  return text;
}

Controls parseControls(std::string_view text, std::vector<ControlsProblem>& problems) {
  // Editors on some systems start a UTF-8 file with a byte-order mark.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  // Stripping the mark first lets the first line's '[' or '#' be seen at the front.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  Parser parser(problems);
  parser.parse(text);
  return parser.result();
}

// The status error is ignored. A file that can't be examined counts as absent and takes the write
// path, which reports its own failure.
Controls loadControls(const fs::path& file, std::vector<std::string>& messages) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (!fs::exists(status)) {
    std::string error;
    if (!writeDefaults(file, error))
      messages.push_back("cannot write the default controls to " + file.string() + ": " + error);
    // After the first write the defaults are returned directly, without parsing the text just
    // written.
    return defaultControls();
  }
  // A folder or a FIFO in its place is refused, never waited on.
  std::string text;
  if (!readAsset(file.c_str(), kMaxFileBytes, text)) {
    const std::string why = errno == EFBIG ? "larger than 64 KiB" : fileError(errno);
    messages.push_back(file.string() + ": " + why + "; the default controls hold");
    return defaultControls();
  }
  std::vector<ControlsProblem> problems;
  Controls controls = parseControls(text, problems);
  // Reports the problems in the order found, so the earliest lines of the file come first.
  for (size_t i = 0; i < problems.size() && i < kMaxReported; ++i)
    messages.push_back(fileLine(file, problems[i]));
  if (problems.size() > kMaxReported)
    messages.push_back(file.string() + ": " + std::to_string(problems.size() - kMaxReported) +
                       " more problems not shown");
  return controls;
}

}  // namespace host
