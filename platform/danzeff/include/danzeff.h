// The on-screen keyboard: a grid of keys over a background, worked with the pad alone, or typed
// on a real keyboard where the host has one.
#pragma once

#include <string>

#include <ge.h>

inline constexpr int kDanzeffMaxLength = 18;

// Shows prompt, the text being typed (starting from initialText) and the keys over background
// in font, until the player confirms; returns the text without spaces around it: printable ASCII,
// at most kDanzeffMaxLength characters. The d-pad moves the cursor, CROSS types the key under it,
// SQUARE deletes the last character, START (or the "Done" key) confirms. On a real keyboard the
// keys type, Backspace deletes and Enter confirms. The hint names the keys of the device in use.
std::string startDanzeff(IntraFont* font, const char* initialText, const char* prompt,
                         Image* background);
