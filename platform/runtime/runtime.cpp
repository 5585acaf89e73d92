#include "runtime.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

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

}  // namespace rt
