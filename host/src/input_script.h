// Input scripts: the pad as a list of changes, one line per change, "TICK [BUTTON ...] [lx=N]
// [ly=N]". The host reads them with --input and writes them with --record.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <runtime.h>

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

struct ScriptError {
  int line = 0;  // 1-based
  std::string what;
};

// Parses a whole script; on the first bad line returns nullopt and fills error.
std::optional<std::vector<PadChange>> parseInputScript(std::string_view text, ScriptError& error);

// The pad held at tick: that of the last change at or before it, nothing held before the first.
rt::PadState padAt(std::span<const PadChange> changes, uint64_t tick);

// One script line (without the line feed) that sets pad from tick on.
std::string formatPadChange(const PadChange& change);

}  // namespace host
