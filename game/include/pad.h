// Reading the pad's buttons, shared by the menus and the fight.
#pragma once

#include <pspctrl.h>

inline bool held(const SceCtrlData& pad, unsigned button) {
  return (pad.Buttons & button) != 0;
}

// Down in current, up in previous: one press acts once however long it is held.
inline bool newlyPressed(const SceCtrlData& current, const SceCtrlData& previous, unsigned button) {
  return held(current, button) && !held(previous, button);
}
