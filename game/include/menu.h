// The game's one menu: a vertical list of labels centred on the screen, chosen with UP, DOWN and
// CROSS. Used by the main menu, the difficulty menus and the story pause menu.
#pragma once

#include <initializer_list>
#include <span>

#include <ge.h>

// Runs the menu until a label is chosen and returns its 1-based position. background may be
// null (labels on the cleared screen). The label texts are not copied: they must stay valid for
// the whole call. With no label there is nothing to choose and 0 comes back at once.
int makeMenu(Image* background, IntraFont* font, std::span<const char* const> labels);

inline int makeMenu(Image* background, IntraFont* font, std::initializer_list<const char*> labels) {
  return makeMenu(background, font, std::span(labels.begin(), labels.size()));
}
