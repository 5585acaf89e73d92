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

constexpr uint8_t kStickCentre = 128;

std::optional<uint32_t> buttonBit(std::string_view name) {
  for (const auto& b : kButtons)
    if (b.name == name) return b.bit;
  return std::nullopt;
}

// A whole token of decimal digits only: no sign, no spaces, no trailing text.
template <typename T>
std::optional<T> parseDecimal(std::string_view text) {
  if (text.empty() ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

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

std::string_view withoutComment(std::string_view line) {
  return line.substr(0, line.find('#'));
}

// Reads "lx=N" or "ly=N" into axis; returns the complaint, empty when it went well.
std::string parseAxis(std::string_view token, std::optional<uint8_t>& axis) {
  const std::string_view name = token.substr(0, 2);
  if (axis) return std::string(name) + " given twice";
  const auto value = parseDecimal<unsigned>(token.substr(3));
  if (!value || *value > 255)
    return std::string(name) + " must be a whole number from 0 to 255, not \"" +
           std::string(token.substr(3)) + "\"";
  axis = static_cast<uint8_t>(*value);
  return {};
}

// Parses one non-blank line; returns the complaint, empty when it went well.
std::string parseLine(const std::vector<std::string_view>& words, PadChange& change) {
  const auto tick = parseDecimal<uint64_t>(words[0]);
  if (!tick) return "a line must start with a tick number, not \"" + std::string(words[0]) + "\"";
  change.tick = *tick;
  std::optional<uint8_t> lx, ly;
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string_view word = words[i];
    std::string complaint;
    if (word.starts_with("lx=")) {
      complaint = parseAxis(word, lx);
    } else if (word.starts_with("ly=")) {
      complaint = parseAxis(word, ly);
    } else if (const auto bit = buttonBit(word)) {
      change.pad.buttons |= *bit;
    } else {
      complaint = "unknown button \"" + std::string(word) + "\"";
    }
    if (!complaint.empty()) return complaint;
  }
  change.pad.lx = lx.value_or(kStickCentre);
  change.pad.ly = ly.value_or(kStickCentre);
  return {};
}

}  // namespace

std::optional<uint32_t> padButtonBit(std::string_view name) {
  return buttonBit(name);
}

std::string_view padButtonName(uint32_t bit) {
  for (const auto& b : kButtons)
    if (b.bit == bit) return b.name;
  return {};
}

std::optional<std::vector<PadChange>> parseInputScript(std::string_view text, ScriptError& error) {
  std::vector<PadChange> changes;
  int lineNumber = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++lineNumber;

    const auto words = tokens(withoutComment(line));
    if (words.empty()) continue;
    PadChange change{};
    std::string complaint = parseLine(words, change);
    if (complaint.empty() && !changes.empty() && change.tick <= changes.back().tick)
      complaint = "tick " + std::to_string(change.tick) + " does not come after tick " +
                  std::to_string(changes.back().tick);
    if (!complaint.empty()) {
      error = {lineNumber, std::move(complaint)};
      return std::nullopt;
    }
    changes.push_back(change);
  }
  return changes;
}

rt::PadState padAt(std::span<const PadChange> changes, uint64_t tick) {
  const auto after = std::upper_bound(changes.begin(), changes.end(), tick,
                                      [](uint64_t t, const PadChange& c) { return t < c.tick; });
  return after == changes.begin() ? rt::PadState{} : std::prev(after)->pad;
}

std::string formatPadChange(const PadChange& change) {
  std::string line = std::to_string(change.tick);
  for (const auto& b : kButtons)
    if (change.pad.buttons & b.bit) (line += ' ') += b.name;
  if (change.pad.lx != kStickCentre) line += " lx=" + std::to_string(change.pad.lx);
  if (change.pad.ly != kStickCentre) line += " ly=" + std::to_string(change.pad.ly);
  return line;
}

}  // namespace host
