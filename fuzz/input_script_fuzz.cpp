// Input scripts as --input reads them: any text parses or is refused with a line number, and
// whatever parses writes back (as --record does) to a script that parses to the same changes.
#include <cstdlib>
#include <string>
#include <string_view>

#include "input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  host::ScriptError error;
  const auto changes = host::parseInputScript(text, error);
  if (!changes) {
    if (error.line < 1 || error.what.empty()) std::abort();
    return 0;
  }
  std::string written;
  for (const auto& change : *changes) written += host::formatPadChange(change) + '\n';
  host::ScriptError again;
  const auto reread = host::parseInputScript(written, again);
  if (!reread || *reread != *changes) std::abort();
  if (!changes->empty()) static_cast<void>(host::padAt(*changes, changes->back().tick));
  return 0;
}
