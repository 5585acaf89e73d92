#include "system_face.h"

#include "ge_host.h"

namespace ge {
namespace {

// Outlives geShutdown: the host names it once for the whole program.
std::string& hostFontFile() {
  static std::string file;
  return file;
}

}  // namespace

std::string systemFontFile() {
  return hostFontFile().empty() ? findSystemFace() : hostFontFile();
}

}  // namespace ge

void geUseSystemFontFile(const char* file) {
  ge::hostFontFile() = file ? file : "";
}
