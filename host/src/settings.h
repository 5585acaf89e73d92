// settings.ini beside controls.ini: the volume, full screen and the window's scale, as the player
// last left them. Written whole whenever one changes; a bad line is reported and ignored.
#pragma once

#include <aalib_host.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace host {

inline constexpr int kDefaultScale = 2;
inline constexpr int kMaxScale = 16;

struct Settings {
  AalibVolume volume;
  bool fullscreen = false;
  int scale = kDefaultScale;
  bool operator==(const Settings&) const = default;
};

struct SettingsProblem {
  int line = 0;  // 1-based; 0 for the file as a whole
  std::string what;
};

// Each good line sets its value; the others keep what they had.
Settings parseSettings(std::string_view text, std::vector<SettingsProblem>& problems);
std::string formatSettings(const Settings& settings);

// The settings in file, the defaults for a missing one; one message line per problem.
Settings loadSettings(const std::filesystem::path& file, std::vector<std::string>& messages);
// Replaces file so that a crash leaves the old settings or the new; false with error set.
bool saveSettings(const std::filesystem::path& file, const Settings& settings, std::string& error);

}  // namespace host
