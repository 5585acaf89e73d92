#include "runtime.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace rt {
namespace {

// Stands in until a host installs its runtime (kit tests that need no host use it).
class StandInRuntime final : public Runtime {
 public:
  uint64_t nowUs() override { return now_; }
  void waitNextTick() override { now_ = (tickAt(now_) + 1) * kTickUs; }
  void delayUs(uint64_t us) override { now_ += us; }
  PadState pad() override { return {}; }
  void present(const uint32_t*) override {}
  bool soundOutput() override { return false; }
  int64_t seedTime() override { return static_cast<int64_t>(std::time(nullptr)); }
  bool tracing() override { return false; }
  void trace(std::string_view) override {}
  [[noreturn]] void exitGame() override { std::exit(0); }

 private:
  uint64_t now_ = 0;
};

StandInRuntime& standIn() {
  static StandInRuntime instance;
  return instance;
}

Runtime* installed = nullptr;

}  // namespace

Runtime& current() {
  return installed ? *installed : standIn();
}

void install(Runtime* r) {
  installed = r;
}

std::string jsonEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(c));
          out += buf;
        } else {
          out += c;
        }
    }
  }
  return out;
}

std::string hexColor(uint32_t color) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", color);
  return buf;
}

namespace {

// The mantissa's digits (no point) and the power of ten of the first: 12.5 gives "125" and 1.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

// The fewest significant digits that read back as value: the correctly rounded ones at that
// length are the nearest decimal, so they read back whenever any of that length does.
Decimal shortestDecimal(float value) {
  constexpr int kMostFloatDigits = 8;  // after the first: nine always read back
  char text[32];
  for (int precision = 0;; ++precision) {
    std::snprintf(text, sizeof text, "%.*e", precision, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value || precision >= kMostFloatDigits) break;
  }
  Decimal d;
  const char* c = text;
  for (; *c != 'e'; ++c)
    if (*c >= '0' && *c <= '9') d.digits += *c;
  d.exponent = std::atoi(c + 1);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

std::string fixedForm(float value, const Decimal& d) {
  const int count = static_cast<int>(d.digits.size());
  if (d.exponent < 0) return std::string("0.").append(-d.exponent - 1, '0').append(d.digits);
  if (count <= d.exponent + 1) {
    // A whole number is written with its exact digits, not the shortest ones padded with zeros.
    char whole[48];
    std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(value));
    return whole;
  }
  const size_t point = static_cast<size_t>(d.exponent) + 1;
  return std::string(d.digits, 0, point).append(".").append(d.digits, point);
}

std::string exponentForm(const Decimal& d) {
  std::string text(1, d.digits[0]);
  if (d.digits.size() > 1) text.append(".").append(d.digits, 1);
  char power[16];
  std::snprintf(power, sizeof power, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
  return text.append(power);
}

}  // namespace

// Written out rather than std::to_chars, which not every standard library has for floats.
std::string jsonNumber(float value) {
  if (!std::isfinite(value)) return "null";
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  const Decimal d = shortestDecimal(std::fabs(value));
  std::string fixed = fixedForm(std::fabs(value), d);
  std::string exponent = exponentForm(d);
  std::string text = value < 0 ? "-" : "";
  return text.append(exponent.size() < fixed.size() ? exponent : fixed);
}

}  // namespace rt
