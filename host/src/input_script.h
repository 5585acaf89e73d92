// Input scripts: the pad as a list of changes, one line per change, "TICK [BUTTON ...] [lx=N]
// [ly=N]"; text typed on a real keyboard, one line per tick that typed some,
// "TICK text \"...\""; and the HOME menu opened at the start of a tick with the keys pressed in
// it, "TICK home [KEY ...]". The host reads them with --input and writes them with --record.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <runtime.h>

#include "system_ui/home_menu.h"

namespace host {

struct PadChange {
  uint64_t tick;
  rt::PadState pad;
  bool operator==(const PadChange&) const = default;
};

// Bounds that keep a bad file (--input /dev/zero, say) from taking all memory: far above what
// hours of recorded play need.
inline constexpr size_t kMaxScriptBytes = 16 * 1024 * 1024;
inline constexpr size_t kMaxLineLength = 1024;

// Typed while the on-screen keyboard is up: printable ASCII, '\b' for Backspace, '\n' for Enter.
// In a script it is quoted, with the escapes \b, \n, \" and \\.
struct TypedText {
  uint64_t tick;
  std::string text;
  bool operator==(const TypedText&) const = default;
};

// While the HOME menu is open the game stands still, so its keys take no ticks: each is one frame
// of the menu. Lines of the same tick go on with the same menu; keys left after it closed are
// ignored, and a menu the keys leave open closes as by HOME.
struct HomePause {
  uint64_t tick;
  std::vector<MenuKey> keys;
  bool operator==(const HomePause&) const = default;
};

struct InputScript {
  std::vector<PadChange> pad;     // ticks rising
  std::vector<TypedText> text;    // ticks never falling
  std::vector<HomePause> pauses;  // ticks never falling
};

struct ScriptError {
  int line = 0;  // 1-based
  std::string what;
};

// A word from a file the player wrote, for an error line: in double quotes, with quotes,
// backslashes and unprintable bytes escaped so that nothing reaches the terminal as a control
// code, and cut short.
std::string quotedWord(std::string_view word);

// A line of a file the player wrote without the spaces, tabs and carriage returns around it.
std::string_view trimBlanks(std::string_view text);

// The pad's buttons by the names scripts use (SELECT START UP ... SQUARE), and back.
std::optional<uint32_t> padButtonBit(std::string_view name);
std::string_view padButtonName(uint32_t bit);

// Parses a whole script; on the first bad line returns nullopt and fills error.
std::optional<InputScript> parseInputScript(std::string_view text, ScriptError& error);

// The pad held at tick: that of the last change at or before it, nothing held before the first.
rt::PadState padAt(std::span<const PadChange> changes, uint64_t tick);

// The tick of the script's last line, pad or text; 0 for an empty script.
uint64_t lastTick(const InputScript& script);

// One script line (without the line feed) that sets pad from tick on.
std::string formatPadChange(const PadChange& change);

// One script line (without the line feed) that types the text at its tick.
std::string formatTypedText(const TypedText& typed);

// The script lines (without line feeds) of a pause: more than one when its keys are many.
std::vector<std::string> formatHomePause(const HomePause& pause);

}  // namespace host
