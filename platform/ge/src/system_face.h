// Where the face of the handheld's system font comes from: a file the host names, or else the
// desktop's sans-serif face.
#pragma once

#include <string>

namespace ge {

inline constexpr const char* kSystemFontFamily = "sans-serif";

// The host's file when it named one (geUseSystemFontFile), else the system's sans-serif face;
// empty when there is none.
std::string systemFontFile();

// The system's sans-serif face through fontconfig; empty without one or without fontconfig.
std::string findSystemFace();

}  // namespace ge
