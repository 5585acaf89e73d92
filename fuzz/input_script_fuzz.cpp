// Input scripts as --input reads them: any text parses or is refused with a line number, and
// whatever parses writes back (as --record does) to a script that parses to the same pad changes
// and typed texts.
#include <cstdlib>
#include <string>
#include <string_view>

#include "input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  host::ScriptError error;
  const auto script = host::parseInputScript(text, error);
  if (!script) {
    if (error.line < 1 || error.what.empty()) std::abort();
    return 0;
  }
  std::string written;
  for (const auto& change : script->pad) written += host::formatPadChange(change) + '\n';
  for (const auto& typed : script->text) written += host::formatTypedText(typed) + '\n';
  host::ScriptError again;
  const auto reread = host::parseInputScript(written, again);
  if (!reread || reread->pad != script->pad || reread->text != script->text) std::abort();
  if (!script->pad.empty()) static_cast<void>(host::padAt(script->pad, script->pad.back().tick));
  return 0;
}
