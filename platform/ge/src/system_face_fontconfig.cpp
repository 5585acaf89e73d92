#include <fontconfig/fontconfig.h>

#include "system_face.h"

namespace ge {

// A configuration of our own, freed at once, so nothing stays behind in fontconfig's globals.
std::string findSystemFace() {
  std::string file;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) return file;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(kSystemFontFamily));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcChar8* found = nullptr;
  if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &found) == FcResultMatch) {
    file = reinterpret_cast<const char*>(found);
  }
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return file;
}

}  // namespace ge
