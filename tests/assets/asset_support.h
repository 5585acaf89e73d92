// What the asset checks share: where the committed assets are, their pixels, and the tables the
// game loads them by.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "png_pixels.h"

namespace assettest {

// The repository's data/ folder, and a file of it.
std::filesystem::path dataDir();
std::filesystem::path dataFile(const std::string& relative);

// A picture of data/ decoded with SDL2_image; a test that can't read it fails at once.
testsupport::Picture readData(const std::string& relative);

inline uint8_t alphaOf(uint32_t argb) {
  return static_cast<uint8_t>(argb >> 24);
}
// Solid enough to hide what is under it.
inline bool covers(uint32_t argb) {
  return alphaOf(argb) >= 128;
}

// The zombie kinds in the order of the game's table, with their frame counts.
struct ZombieSheet {
  const char* file;
  int frames;
};
inline constexpr std::array<ZombieSheet, 4> kZombieSheets = {{{"Ennemis/basic.png", 12},
                                                              {"Ennemis/prof.png", 11},
                                                              {"Ennemis/female.png", 12},
                                                              {"Ennemis/hardone.png", 13}}};

// The guns in the order of the game's table: where each one's shots start, from its pivot.
struct Gun {
  const char* file;
  int muzzleDistance;
  int muzzleAngle;  // degrees above the aim
};
inline constexpr std::array<Gun, 4> kGuns = {{{"Armes/357magnum.png", 52, 5},
                                              {"Armes/uzi.png", 59, 6},
                                              {"Armes/m16.png", 66, 6},
                                              {"Armes/machinegun.png", 66, 7}}};

inline constexpr double kPi = 3.14159265358979323846;
inline double radians(double degrees) {
  return degrees * kPi / 180.0;
}

}  // namespace assettest
