// The keyboard and gamepad map: which keys and gamepad buttons press each pad button. The player
// changes it in controls.ini; a bad line is reported and its button keeps its defaults.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>

namespace host {

// The handheld's HOME button, which the game's pad never carries: it opens the host's HOME menu.
inline constexpr uint32_t kHomeButton = 0x010000;

// The buttons by the names controls.ini uses: the pad's, as input scripts name them, and HOME.
std::optional<uint32_t> controlButtonBit(std::string_view name);
std::string_view controlButtonName(uint32_t bit);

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

// A gamepad button as players read it on the pad ("A", "Start", "LB"), for hints and the card.
std::string gamepadButtonLabel(SDL_GameControllerButton button);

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
