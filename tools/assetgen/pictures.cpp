// The picture half of the asset set: every image, in groups, and the level files.
#include "assetgen.h"
#include "draw_assets.h"

namespace assetgen {

void generatePictures(const std::filesystem::path& outDir) {
  drawScreens(outDir);
  drawSplashCards(outDir);
  drawGuns(outDir);
  drawZombies(outDir);
  drawLevels(outDir);
}

void generateIcons(const std::filesystem::path& iconDir) {
  drawIcons(iconDir);
}

}  // namespace assetgen
