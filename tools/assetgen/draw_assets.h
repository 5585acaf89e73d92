// The groups of pictures the generator draws; each writes its files under the output folder.
#pragma once

#include <filesystem>

namespace assetgen {

void drawScreens(const std::filesystem::path& outDir);  // title, loading, controls, curtain, HUD
void drawSplashCards(const std::filesystem::path& outDir);
void drawGuns(const std::filesystem::path& outDir);
void drawZombies(const std::filesystem::path& outDir);
void drawLevels(const std::filesystem::path& outDir);  // scenes, masks and infos.txt
// The desktop icon at 48, 128 and 256 pixels: iconDir/rotfall-SIZE.png.
void drawIcons(const std::filesystem::path& iconDir);

}  // namespace assetgen
