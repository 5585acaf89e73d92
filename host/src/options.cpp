// The command line: every option is optional and takes its value as the next argument.
#include <charconv>
#include <functional>
#include <string_view>

#include "host.h"
#include "input_script.h"
#include "settings.h"

namespace host {
namespace {

// Parses the whole of text as a T. "3x" fails instead of reading as 3, because end must reach the
// last character.
template <typename T>
bool parseNumber(std::string_view text, T& out) {
  // A minus is left to from_chars, so "-1" reaches signed fields and fails for unsigned ones.
  if (text.empty() || text.front() == '+') return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // ec catches no digits and overflow, e.g. "99999999999" for an int; the end check catches
  // anything after the digits.
  return ec == std::errc() && end == text.data() + text.size();
}

// Splits at the first colon: "120:shot.png" gives tick 120 and file "shot.png". "shot.png" or
// "120:" fails.
bool parseScreenshot(std::string_view text, Screenshot& out) {
  const size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon + 1 == text.size()) return false;
  out.file = std::string(text.substr(colon + 1));
  return parseNumber(text.substr(0, colon), out.tick);
}

}  // namespace

// Walks argv once and tries each argument against the flags, then the valued options. The first
// bad one sets error and ends the parse with nullopt; a later option of the same name overwrites
// an earlier one, except --screenshot, which adds one each time.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error) {
  Options options;
  using Setter = std::function<bool(std::string_view)>;
  // A valued option's name, the words the error uses for what it takes, and a setter that is false
  // for a bad value.
  struct Valued {
    std::string_view name;
    std::string_view expects;
    Setter set;
  };
  const Valued valued[] = {
      {"--data-dir", "a folder", [&](auto v) { return !(options.dataDir = v).empty(); }},
      {"--scale", "a whole number from 1 to 16",
       [&](auto v) {
         // The same range as settings.ini's scale, 1 to kMaxScale.
         int& scale = options.scale.emplace();
         return parseNumber(v, scale) && scale >= 1 && scale <= kMaxScale;
       }},
      {"--seed", "a whole number", [&](auto v) { return parseNumber(v, options.seed.emplace()); }},
      {"--input", "a file", [&](auto v) { return !(options.inputFile = v).empty(); }},
      {"--record", "a file", [&](auto v) { return !(options.recordFile = v).empty(); }},
      {"--ticks", "a tick number", [&](auto v) { return parseNumber(v, options.ticks.emplace()); }},
      {"--screenshot", "TICK:FILE.png",
       [&](auto v) { return parseScreenshot(v, options.screenshots.emplace_back()); }},
      {"--trace", "a file", [&](auto v) { return !(options.traceFile = v).empty(); }},
  };
  // Flags take no value; -h and --help set the same field.
  const std::pair<std::string_view, bool*> flags[] = {
      {"--fullscreen", &options.fullscreen},
      {"--mute", &options.mute},
      {"--headless", &options.headless},
      {"--no-sleep", &options.noSleep},
      {"--help", &options.help},
      {"-h", &options.help},
      {"--version", &options.version},
  };

  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    bool known = false;
    for (const auto& [name, flag] : flags) {
      if (arg == name) *flag = known = true;
    }
    for (const auto& option : valued) {
      if (arg != option.name) continue;
      known = true;
      // A valued option as the last argument has nothing to take.
      if (i + 1 == argc) {
        error = std::string(arg) + " needs " + std::string(option.expects);
        return std::nullopt;
      }
      // The next argument is taken whatever it is, so "--seed --mute" fails as a bad seed and is
      // not read as the flag.
      const std::string_view value = argv[++i];
      if (!option.set(value)) {
        error = std::string(arg) + " needs " + std::string(option.expects) + ", not " +
                quotedWord(value);
        return std::nullopt;
      }
    }
    // A bare value not preceded by its option lands here too.
    if (!known) {
      error = "unknown option " + quotedWord(arg) + " (try --help)";
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace host
