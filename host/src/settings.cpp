/*
 * Reads and writes the settings file as NAME = VALUE lines. loadSettings first makes sure the file
 * is a regular file of at most 64 KiB. parseSettings then starts from the defaults and applies
 * each good line through setValue, collecting a problem for each bad one, and loadSettings turns
 * at most kMaxReported of those problems into messages. formatSettings writes every value after
 * kHeader, and saveSettings puts that text in place with replaceFile. A Settings whose values are
 * within range parses back equal, since the header's lines all start with '#'.
 */
#include "settings.h"

#include <fileio.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <system_error>

#include "input_script.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// A longer file is refused whole, not read in part.
constexpr size_t kMaxFileBytes = 64 * 1024;
// Problems past this many are counted in one line, not listed.
constexpr size_t kMaxReported = 10;

constexpr const char* kHeader =
    "# Rotfall settings, written by the game whenever they change: + and - (or Back with a\n"
    "# shoulder on a gamepad) and the HOME menu's Volume and Full screen, and the window's size.\n"
    "# volume, music and effects go from 0 (silent) to 10; scale is the window's size as a\n"
    "# multiple of 480 x 272. --scale, --fullscreen and --mute win for the run they are given "
    "to.\n";

// Also refuses "+5" and " 5", which from_chars does not take; wholeNumber("11", 0, 10) fails on
// the range.
std::optional<int> wholeNumber(std::string_view text, int low, int high) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::string range(int low, int high) {
  return "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
}

// Sets the named value; returns the complaint, empty when the line was good.
std::string setValue(std::string_view name, std::string_view value, Settings& settings) {
  struct Level {
    std::string_view name;
    int* field;
    int low, high;
  };
  // Every number setting with its range; the three volumes share kAalibVolumeSteps as their top.
  const Level levels[] = {
      {"volume", &settings.volume.master, 0, kAalibVolumeSteps},
      {"music", &settings.volume.music, 0, kAalibVolumeSteps},
      {"effects", &settings.volume.effects, 0, kAalibVolumeSteps},
      {"scale", &settings.scale, 1, kMaxScale},
  };
  // The first name that matches decides: its complaint, or empty once the field is set.
  for (const Level& level : levels) {
    if (name != level.name) continue;
    const std::optional<int> number = wholeNumber(value, level.low, level.high);
    if (!number)
      return std::string(name) + " needs " + range(level.low, level.high) + ", not " +
             quotedWord(value);
    *level.field = *number;
    return {};
  }
  // Only "yes" and "no" in exactly those letters, so "Yes" is complained of.
  if (name == "fullscreen") {
    if (value != "yes" && value != "no")
      return "fullscreen needs yes or no, not " + quotedWord(value);
    settings.fullscreen = value == "yes";
    return {};
  }
  return "unknown setting " + quotedWord(name) +
         " (there are volume, music, effects, fullscreen and scale)";
}

}  // namespace

Settings parseSettings(std::string_view text, std::vector<SettingsProblem>& problems) {
  Settings settings;
  if (text.find('\0') != std::string_view::npos) {
    problems.push_back({0, "not a text file; the default settings hold"});
    return settings;
  }
  int number = 0;
  // A last line with no newline is still read, since npos takes the rest of text.
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = trimBlanks(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Blank and comment lines are counted too, so a problem's number is the line an editor shows.
    ++number;
    // A ';' starts a comment line; '#' is cut wherever it stands, just below.
    if (line.empty() || line.front() == ';') continue;
    // No value holds a #: a comment may follow one on its line.
    line = trimBlanks(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    // Splits at the first '=': "volume = 5 = 6" gives the value "5 = 6", which fails as a number.
    const size_t equals = line.find('=');
    std::string complaint = equals == std::string_view::npos
                                ? "expected NAME = VALUE, not " + quotedWord(line)
                                : setValue(trimBlanks(line.substr(0, equals)),
                                           trimBlanks(line.substr(equals + 1)), settings);
    // A bad line leaves the value as it was, and a name given twice keeps its last good value.
    if (!complaint.empty()) problems.push_back({number, complaint + "; the line is ignored"});
  }
  return settings;
}

// Every value is written, defaults included, so the file always shows them all.
std::string formatSettings(const Settings& settings) {
  std::string text = kHeader;
  text += "volume = " + std::to_string(settings.volume.master) + "\n";
  text += "music = " + std::to_string(settings.volume.music) + "\n";
  text += "effects = " + std::to_string(settings.volume.effects) + "\n";
  text += std::string("fullscreen = ") + (settings.fullscreen ? "yes" : "no") + "\n";
  text += "scale = " + std::to_string(settings.scale) + "\n";
  return text;
}

Settings loadSettings(const fs::path& file, std::vector<std::string>& messages) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  // A missing file, or one whose status can't be read, gives the defaults with no message.
  if (!fs::exists(status)) return {};
  // A folder or a FIFO in its place would fail or block a read.
  if (!fs::is_regular_file(status)) {
    messages.push_back(file.string() + ": not a regular file; the default settings hold");
    return {};
  }
  std::string text;
  // One byte past the bound tells a file that is too long from one that just fits.
  if (!readAtMost(file.c_str(), kMaxFileBytes + 1, text)) {
    messages.push_back(file.string() + ": cannot read it (" + std::strerror(errno) +
                       "); the default settings hold");
    return {};
  }
  if (text.size() > kMaxFileBytes) {
    messages.push_back(file.string() + ": larger than 64 KiB; the default settings hold");
    return {};
  }
  std::vector<SettingsProblem> problems;
  const Settings settings = parseSettings(text, problems);
  for (size_t i = 0; i < problems.size() && i < kMaxReported; ++i) {
    const SettingsProblem& p = problems[i];
    messages.push_back(file.string() + (p.line > 0 ? ", line " + std::to_string(p.line) : "") +
                       ": " + p.what);
  }
  // With 13 problems, 10 are listed and then "3 more problems not shown".
  if (problems.size() > kMaxReported)
    messages.push_back(file.string() + ": " + std::to_string(problems.size() - kMaxReported) +
                       " more problems not shown");
  return settings;
}

bool saveSettings(const fs::path& file, const Settings& settings, std::string& error) {
  std::error_code ec;
  // A failure here is not reported by itself: the write below then fails and says so.
  fs::create_directories(file.parent_path(), ec);
  if (replaceFile(file, formatSettings(settings))) return true;
  error = "cannot write " + file.string() + ": " + std::strerror(errno);
  return false;
}

}  // namespace host
