/*
 * Reads and writes the line-based input script. parseInputScript cuts each line at line feeds,
 * judges its kind (text, HOME or pad line) and hands it to the matching parser, which fills a
 * TypedText, HomePause or PadChange. Each result is appended only after its tick is checked
 * against the previous entry of the same list. The first bad line stops the whole parse with its
 * 1-based number and a complaint. The formatters write the same grammar back from the same button
 * and escape tables, so a written line parses to the value it came from. padAt and lastTick answer
 * questions about a parsed script during a run.
 */
#include "input_script.h"

#include <algorithm>
#include <array>
#include <charconv>

#include <pspctrl.h>

namespace host {
namespace {

struct ButtonName {
  std::string_view name;
  uint32_t bit;
};

// In the order a recorded line lists them.
constexpr std::array<ButtonName, 12> kButtons{{
    {"SELECT", PSP_CTRL_SELECT},
    {"START", PSP_CTRL_START},
    {"UP", PSP_CTRL_UP},
    {"RIGHT", PSP_CTRL_RIGHT},
    {"DOWN", PSP_CTRL_DOWN},
    {"LEFT", PSP_CTRL_LEFT},
    {"LTRIGGER", PSP_CTRL_LTRIGGER},
    {"RTRIGGER", PSP_CTRL_RTRIGGER},
    {"TRIANGLE", PSP_CTRL_TRIANGLE},
    {"CIRCLE", PSP_CTRL_CIRCLE},
    {"CROSS", PSP_CTRL_CROSS},
    {"SQUARE", PSP_CTRL_SQUARE},
}};

// The axis value a pad line gets when it names no lx or ly, and the value formatPadChange leaves
// out, so a centred stick needs no words either way.
constexpr uint8_t kStickCentre = 128;

// A whole token of decimal digits only: no sign, no spaces, no trailing text.
template <typename T>
std::optional<T> parseDecimal(std::string_view text) {
  // Rejecting anything but digits first keeps out signs and empty tokens; from_chars then reports
  // a number too big for T, so "99999999999999999999" fails for uint64_t.
  if (text.empty() ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Runs of blanks give no empty tokens, and an all-blank line gives an empty vector; the carriage
// return counts as blank so lines ending in CR LF parse like LF lines.
std::vector<std::string_view> tokens(std::string_view line) {
  std::vector<std::string_view> out;
  constexpr std::string_view kBlank = " \t\r";
  size_t pos = line.find_first_not_of(kBlank);
  while (pos != std::string_view::npos) {
    const size_t end = line.find_first_of(kBlank, pos);
    out.push_back(line.substr(pos, end == std::string_view::npos ? end : end - pos));
    pos = end == std::string_view::npos ? end : line.find_first_not_of(kBlank, end);
  }
  return out;
}

// With no '#', find gives npos and substr keeps the whole line.
std::string_view withoutComment(std::string_view line) {
  return line.substr(0, line.find('#'));
}

// Reads "lx=N" or "ly=N" into axis; returns the complaint, empty when it went well.
std::string parseAxis(std::string_view token, std::optional<uint8_t>& axis) {
  // The caller matched "lx=" or "ly=", so the first two characters name the axis and the number
  // starts at index 3.
  const std::string_view name = token.substr(0, 2);
  // A second lx or ly is refused even when its value is good.
  if (axis) return std::string(name) + " given twice";
  const auto value = parseDecimal<unsigned>(token.substr(3));
  // "lx=256" and a bare "lx=" both fail here, the latter as an empty token.
  if (!value || *value > 255)
    return std::string(name) + " must be a whole number from 0 to 255, not " +
           quotedWord(token.substr(3));
  axis = static_cast<uint8_t>(*value);
  return {};
}

// Parses one non-blank line; returns the complaint, empty when it went well.
std::string parseLine(const std::vector<std::string_view>& words, PadChange& change) {
  // words is never empty here, because the caller skips blank and comment-only lines.
  const auto tick = parseDecimal<uint64_t>(words[0]);
  if (!tick) return "a line must start with a tick number, not " + quotedWord(words[0]);
  change.tick = *tick;
  std::optional<uint8_t> lx, ly;
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string_view word = words[i];
    std::string complaint;
    if (word.starts_with("lx=")) {
      complaint = parseAxis(word, lx);
    } else if (word.starts_with("ly=")) {
      complaint = parseAxis(word, ly);
    } else if (const auto bit = padButtonBit(word)) {
      // A button named twice just sets the same bit again.
      change.pad.buttons |= *bit;
    } else {
      complaint = "unknown button " + quotedWord(word);
    }
    if (!complaint.empty()) return complaint;
  }
  change.pad.lx = lx.value_or(kStickCentre);
  change.pad.ly = ly.value_or(kStickCentre);
  return {};
}

constexpr std::string_view kTextWord = "text";

// The escapes of a quoted text, both ways.
struct Escape {
  char letter;
  char character;
};
// Read in both directions: the parser maps letter to character, formatTypedText maps character
// back to letter.
constexpr std::array<Escape, 4> kEscapes{
    {{'b', rt::kTypedBackspace}, {'n', rt::kTypedEnter}, {'"', '"'}, {'\\', '\\'}}};

// "TICK text ..." lines type text; the words before any quote tell.
bool isTextLine(std::string_view line) {
  // Only the words before the first quote decide, so a quoted "home" cannot make a text line look
  // like a HOME line, and "5 # text" is not a text line because the comment is cut first.
  const auto words = tokens(withoutComment(line.substr(0, line.find('"'))));
  return words.size() >= 2 && words[1] == kTextWord;
}

// Reads the quoted text that starts at quote; returns the complaint, empty when it went well,
// and leaves rest at what follows the closing quote.
std::string parseQuoted(std::string_view line, size_t quote, std::string& text,
                        std::string_view& rest) {
  // A '#' inside the quotes is kept as text; comments are cut only from what follows the closing
  // quote.
  for (size_t i = quote + 1; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      rest = line.substr(i + 1);
      return {};
    }
    if (c == '\\') {
      // A backslash at the end of the line reads '\0', which matches no escape and gives the
      // escape complaint.
      const char letter = i + 1 < line.size() ? line[++i] : '\0';
      const auto escape = std::find_if(kEscapes.begin(), kEscapes.end(),
                                       [&](const Escape& e) { return e.letter == letter; });
      if (escape == kEscapes.end()) return "text knows only the escapes \\b \\n \\\" and \\\\";
      text += escape->character;
    } else if (rt::typedPrintable(c)) {
      text += c;
    } else {
      return "text may hold only printable ASCII characters and escapes";
    }
  }
  return "text has no closing quote";
}

// Parses "TICK text \"...\" [# comment]"; returns the complaint, empty when it went well.
std::string parseTextLine(std::string_view line, TypedText& typed) {
  // With no quote, find gives npos and head is the whole line; that case is refused below after
  // the tick is read.
  const size_t quote = line.find('"');
  const auto head = tokens(line.substr(0, quote));
  // head is never empty, since isTextLine found at least two words before the quote.
  const auto tick = parseDecimal<uint64_t>(head[0]);
  if (!tick) return "a line must start with a tick number, not " + quotedWord(head[0]);
  typed.tick = *tick;
  // Exactly two words may precede the quote: the tick and "text".
  if (head.size() != 2 || quote == std::string_view::npos)
    return "a text line is TICK text \"...\", with the text in double quotes";
  std::string_view rest;
  if (std::string complaint = parseQuoted(line, quote, typed.text, rest); !complaint.empty())
    return complaint;
  if (!tokens(withoutComment(rest)).empty()) return "nothing may follow the text but a comment";
  return {};
}

constexpr std::string_view kHomeWord = "home";
// Keys a recorded line holds, well inside kMaxLineLength.
constexpr size_t kKeysPerLine = 100;

bool isHomeLine(const std::vector<std::string_view>& words) {
  return words.size() >= 2 && words[1] == kHomeWord;
}

// Parses "TICK home [KEY ...]"; returns the complaint, empty when it went well.
std::string parseHomeLine(const std::vector<std::string_view>& words, HomePause& pause) {
  // The words are already known to hold "home" second, so keys start at index 2; "7 home" alone is
  // a pause with no keys.
  const auto tick = parseDecimal<uint64_t>(words[0]);
  if (!tick) return "a line must start with a tick number, not " + quotedWord(words[0]);
  pause.tick = *tick;
  for (size_t i = 2; i < words.size(); ++i) {
    const std::optional<MenuKey> key = menuKeyNamed(words[i]);
    if (!key)
      return "the HOME menu knows UP DOWN LEFT RIGHT CROSS CIRCLE and HOME, not " +
             quotedWord(words[i]);
    pause.keys.push_back(*key);
  }
  return {};
}

// Builds, for example, "tick 3 does not come after tick 5".
std::string notAfter(uint64_t tick, uint64_t previous, const char* relation) {
  return "tick " + std::to_string(tick) + relation + std::to_string(previous);
}

}  // namespace

// Each byte becomes one piece: quote and backslash get a backslash before them, and control bytes
// and bytes from 0x7f up become \xHH, so byte 0x1b shows as \x1b. A piece is never split: once
// adding it would pass 80 characters, the text so far is closed and "..." follows.
std::string quotedWord(std::string_view token) {
  constexpr size_t kShown = 80;
  std::string shown;
  for (const char c : token) {
    const auto byte = static_cast<unsigned char>(c);
    std::string piece(1, c);
    if (c == '"' || c == '\\') {
      piece.insert(0, 1, '\\');
    } else if (byte < 0x20 || byte >= 0x7f) {
      constexpr char kHex[] = "0123456789abcdef";
      piece = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xf]};
    }
    if (shown.size() + piece.size() > kShown) return '"' + shown + "\"...";
    shown += piece;
  }
  return '"' + shown + '"';
}

// For "  ab \r", first is 2 and the last non-blank is 3, giving "ab"; an empty or all-blank text
// gives an empty view.
std::string_view trimBlanks(std::string_view text) {
  constexpr std::string_view kBlank = " \t\r";
  const size_t first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

std::optional<uint32_t> padButtonBit(std::string_view name) {
  for (const auto& b : kButtons)
    if (b.name == name) return b.bit;
  return std::nullopt;
}

// A bit missing from the table, or several bits at once, gives an empty view.
std::string_view padButtonName(uint32_t bit) {
  for (const auto& b : kButtons)
    if (b.bit == bit) return b.name;
  return {};
}

std::optional<InputScript> parseInputScript(std::string_view text, ScriptError& error) {
  InputScript script;
  int lineNumber = 0;
  // A last line without a line feed is still read, and a trailing line feed ends the loop without
  // an extra empty line.
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Blank and comment-only lines are counted too, so the number in an error is the line an
    // editor shows.
    ++lineNumber;
    // The length is checked before any tokenising.
    if (line.size() > kMaxLineLength) {
      error = {lineNumber, "longer than " + std::to_string(kMaxLineLength) +
                               " characters, the most a line may hold"};
      return std::nullopt;
    }

    std::string complaint;
    if (isTextLine(line)) {
      TypedText typed{};
      complaint = parseTextLine(line, typed);
      auto& typing = script.text;
      // Text lines and HOME lines may repeat a tick, but pad lines must rise strictly, so two pad
      // lines for tick 5 are an error.
      if (complaint.empty() && !typing.empty() && typed.tick < typing.back().tick)
        complaint = notAfter(typed.tick, typing.back().tick, " comes before the text of tick ");
      if (complaint.empty()) typing.push_back(std::move(typed));
    } else if (const auto words = tokens(withoutComment(line)); isHomeLine(words)) {
      HomePause pause{};
      complaint = parseHomeLine(words, pause);
      auto& pauses = script.pauses;
      if (complaint.empty() && !pauses.empty() && pause.tick < pauses.back().tick)
        complaint =
            notAfter(pause.tick, pauses.back().tick, " comes before the HOME menu of tick ");
      if (complaint.empty()) pauses.push_back(std::move(pause));
    } else {
      // words, declared in the else-if condition, is still in scope here; an empty list means a
      // blank or comment-only line.
      if (words.empty()) continue;
      PadChange change{};
      complaint = parseLine(words, change);
      auto& changes = script.pad;
      if (complaint.empty() && !changes.empty() && change.tick <= changes.back().tick)
        complaint = notAfter(change.tick, changes.back().tick, " does not come after tick ");
      if (complaint.empty()) changes.push_back(change);
    }
    if (!complaint.empty()) {
      error = {lineNumber, std::move(complaint)};
      return std::nullopt;
    }
  }
  return script;
}

// upper_bound finds the first change after tick, and the one before it is the last at or before
// tick; with changes at 0 and 10, tick 9 gives the pad of 0 and tick 10 the pad of 10. The search
// relies on ticks rising, which the parser enforces.
rt::PadState padAt(std::span<const PadChange> changes, uint64_t tick) {
  const auto after = std::upper_bound(changes.begin(), changes.end(), tick,
                                      [](uint64_t t, const PadChange& c) { return t < c.tick; });
  return after == changes.begin() ? rt::PadState{} : std::prev(after)->pad;
}

// Buttons are written in table order whatever order the script named them in, and bits outside the
// table are not written.
std::string formatPadChange(const PadChange& change) {
  std::string line = std::to_string(change.tick);
  for (const auto& b : kButtons)
    if (change.pad.buttons & b.bit) (line += ' ') += b.name;
  if (change.pad.lx != kStickCentre) line += " lx=" + std::to_string(change.pad.lx);
  if (change.pad.ly != kStickCentre) line += " ly=" + std::to_string(change.pad.ly);
  return line;
}

// Escapes are looked up before printability so that '"' and '\\' are escaped; a character that is
// neither escapable nor printable is dropped from the line.
std::string formatTypedText(const TypedText& typed) {
  std::string line = std::to_string(typed.tick) + " " + std::string(kTextWord) + " \"";
  for (char c : typed.text) {
    const auto escape = std::find_if(kEscapes.begin(), kEscapes.end(),
                                     [&](const Escape& e) { return e.character == c; });
    if (escape != kEscapes.end()) {
      (line += '\\') += escape->letter;
    } else if (rt::typedPrintable(c)) {
      line += c;
    }
  }
  return line + '"';
}

// An empty list counts as tick 0, so an empty script gives 0.
uint64_t lastTick(const InputScript& script) {
  const uint64_t pad = script.pad.empty() ? 0 : script.pad.back().tick;
  const uint64_t text = script.text.empty() ? 0 : script.text.back().tick;
  const uint64_t home = script.pauses.empty() ? 0 : script.pauses.back().tick;
  return std::max({pad, text, home});
}

}  // namespace host

namespace host {

// The do-while gives a pause with no keys its one line "TICK home"; 250 keys give lines of 100,
// 100 and 50, each repeating the tick, which the same-tick rule joins back into one menu.
std::vector<std::string> formatHomePause(const HomePause& pause) {
  std::vector<std::string> lines;
  const std::string head = std::to_string(pause.tick) + " " + std::string(kHomeWord);
  size_t next = 0;
  do {
    std::string line = head;
    for (size_t end = std::min(next + kKeysPerLine, pause.keys.size()); next < end; ++next)
      (line += ' ') += menuKeyName(pause.keys[next]);
    lines.push_back(std::move(line));
  } while (next < pause.keys.size());
  return lines;
}

}  // namespace host
