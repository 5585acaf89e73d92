// The HOME menu's "Controls" page: the bindings in force, keyboard and gamepad side by side.
#pragma once

#include <runtime.h>

#include <string>
#include <vector>

#include "controls.h"

namespace host {

class Painter;

struct CardRow {
  std::string does;
  std::string keyboard;
  std::string gamepad;
};

// One row a use of the buttons, in the fight, the menus and the name keyboard.
std::vector<CardRow> controlsCardRows(const Controls& controls);

// The first bound key, or gamepad button, of a button, for the menus' hints; empty for none.
std::string firstKeyName(const Controls& controls, uint32_t button);
std::string firstGamepadName(const Controls& controls, uint32_t button);

// The device in use comes first; a handheld's pad (a script) counts as the keyboard.
void drawControlsCard(Painter& painter, const std::vector<CardRow>& rows,
                      rt::Runtime::InputDevice device);

}  // namespace host
