// The keyboard and gamepad map: which keys and gamepad buttons press each pad button. The player
// changes it in controls.ini; a bad line is reported and its button keeps its defaults.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>

namespace host {

struct KeyBinding {
  SDL_Keycode key;
  uint32_t button;
};

struct PadBinding {
  SDL_GameControllerButton button;
  uint32_t pad;
};

struct Controls {
  std::vector<KeyBinding> keys;
  std::vector<PadBinding> padButtons;
};

Controls defaultControls();

// The file written on the first run: the defaults, one line a button, with comments.
std::string defaultControlsText();

struct ControlsProblem {
  int line = 0;  // 1-based; 0 for the file as a whole
  std::string what;
};

// Parses a controls file. Each good line replaces its button's keys (or gamepad buttons); a key
// it takes leaves the button it had by default. Every other button keeps its defaults.
Controls parseControls(std::string_view text, std::vector<ControlsProblem>& problems);

// Reads the controls file, writing the defaults there first when there is none. Returns the
// defaults, whole or for the lines that are wrong, and one message line per problem.
Controls loadControls(const std::filesystem::path& file, std::vector<std::string>& messages);

}  // namespace host
