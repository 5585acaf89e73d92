// assetgen --out DIR [--sheet FILE.png] [--icons DIR] [--only pictures|sounds]
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "assetgen.h"

int main(int argc, char** argv) {
  std::filesystem::path out = "data";
  std::filesystem::path sheet;
  std::filesystem::path icons;
  std::string only;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (!std::strcmp(argv[i], "--out") && hasValue) {
      out = argv[++i];
    } else if (!std::strcmp(argv[i], "--sheet") && hasValue) {
      sheet = argv[++i];
    } else if (!std::strcmp(argv[i], "--icons") && hasValue) {
      icons = argv[++i];
    } else if (!std::strcmp(argv[i], "--only") && hasValue) {
      only = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: assetgen --out DIR [--sheet FILE.png] [--icons DIR] "
                   "[--only pictures|sounds]\n");
      return 2;
    }
  }
  // A file that can't be written or read stops the run with one line, not an abort.
  try {
    if (only.empty() || only == "pictures") assetgen::generatePictures(out);
    if (only.empty() || only == "sounds") assetgen::generateSounds(out);
    if (!sheet.empty()) assetgen::generateContactSheet(out, sheet);
    if (!icons.empty()) assetgen::generateIcons(icons);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "assetgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
