// The parts of the asset generator. Each writes its files under the output folder.
#pragma once

#include <filesystem>

namespace assetgen {

// Every picture of the set, and the level description files that go with the scenes.
void generatePictures(const std::filesystem::path& outDir);
// The contact sheet: every picture of outDir at its size on a neutral background.
void generateContactSheet(const std::filesystem::path& outDir, const std::filesystem::path& sheet);
// The desktop icon, from the title art, at the sizes a desktop menu asks for.
void generateIcons(const std::filesystem::path& iconDir);
// The music loop and the shot sound.
void generateSounds(const std::filesystem::path& outDir);

}  // namespace assetgen
