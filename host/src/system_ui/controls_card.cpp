/*
 * Builds and draws the Controls page. controlsCardRows turns the bindings into rows of text by
 * finding every key and gamepad button bound to each PSP button. directions shows the four
 * directions as "Arrow keys" or "D-pad" when each is bound to just its usual one. drawControlsCard
 * paints the rows in two columns whose order follows the device in use, cutting each text to its
 * column with fitted.
 */
#include "controls_card.h"

#include <pspctrl.h>

#include <algorithm>
#include <array>

#include "painter.h"

namespace host {

namespace {

// The three arrays share one order (up, down, left, right), so index i is the same direction in
// each.
constexpr std::array<uint32_t, 4> kDirections = {PSP_CTRL_UP, PSP_CTRL_DOWN, PSP_CTRL_LEFT,
                                                 PSP_CTRL_RIGHT};
constexpr std::array<SDL_Keycode, 4> kArrowKeys = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT};
constexpr std::array<SDL_GameControllerButton, 4> kDpad = {
    SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
// Shown for a use with nothing bound.
constexpr const char* kNothing = "-";

// Names in the order of controls.keys; a button bound to two keys gives both.
std::vector<std::string> keyNames(const Controls& controls, uint32_t button) {
  std::vector<std::string> names;
  for (const KeyBinding& k : controls.keys)
    if (k.button == button) names.emplace_back(SDL_GetKeyName(k.key));
  return names;
}

std::vector<std::string> gamepadNames(const Controls& controls, uint32_t button) {
  std::vector<std::string> names;
  for (const PadBinding& b : controls.padButtons)
    if (b.pad == button) names.push_back(gamepadButtonLabel(b.button));
  return names;
}

// {"X", "Z"} gives "X, Z", and an empty list gives "-".
std::string joined(const std::vector<std::string>& names, const char* separator = ", ") {
  std::string out;
  for (const std::string& name : names) {
    if (!out.empty()) out += separator;
    out += name;
  }
  return out.empty() ? kNothing : out;
}

// The four directions read as one: "Arrow keys" when they are the arrows, else each in turn.
template <typename Names, typename Usual>
std::string directions(const Controls& controls, Names names, const Usual& usual,
                       const char* usualName) {
  std::vector<std::string> each;
  bool asUsual = true;
  for (size_t i = 0; i < kDirections.size(); ++i) {
    const std::vector<std::string> bound = names(controls, kDirections[i]);
    // Each direction must have exactly its usual binding. Up bound to both the Up key and W breaks
    // it, and the cell then reads "Up, W / Down / Left / Right".
    asUsual = asUsual && bound == std::vector<std::string>{usual[i]};
    each.push_back(joined(bound));
  }
  return asUsual ? usualName : joined(each, " / ");
}

}  // namespace

// The first in the order of controls.keys.
std::string firstKeyName(const Controls& controls, uint32_t button) {
  const auto names = keyNames(controls, button);
  return names.empty() ? std::string() : names.front();
}

std::string firstGamepadName(const Controls& controls, uint32_t button) {
  const auto names = gamepadNames(controls, button);
  return names.empty() ? std::string() : names.front();
}

std::vector<CardRow> controlsCardRows(const Controls& controls) {
  // The usual names come from the same calls as the bound ones, so directions compares names as
  // they are shown.
  std::array<std::string, 4> arrows, dpad;
  for (size_t i = 0; i < 4; ++i) {
    arrows[i] = SDL_GetKeyName(kArrowKeys[i]);
    dpad[i] = gamepadButtonLabel(kDpad[i]);
  }
  std::vector<CardRow> rows;
  rows.push_back({"Aim, move in menus", directions(controls, keyNames, arrows, "Arrow keys"),
                  directions(controls, gamepadNames, dpad, "D-pad") + ", left stick (aim)"});
  struct Use {
    uint32_t button;
    const char* does;
  };
  constexpr Use kUses[] = {
      {PSP_CTRL_CROSS, "Fire, choose, type a key"}, {PSP_CTRL_CIRCLE, "Back, go on"},
      {PSP_CTRL_SQUARE, "Reload, delete a letter"}, {PSP_CTRL_TRIANGLE, "Switch gun"},
      {PSP_CTRL_START, "Pause (Story), done"},      {kHomeButton, "HOME menu, anywhere"},
  };
  // One row for each entry of kUses, in its order.
  for (const Use& use : kUses)
    rows.push_back({use.does, joined(keyNames(controls, use.button)),
                    joined(gamepadNames(controls, use.button))});
  // Fixed rows that do not follow the bindings.
  rows.push_back({"Volume up / down", "+ / -", "Back + RB / LB"});
  rows.push_back({"Full screen, screenshot", "F11, F12", kNothing});
  return rows;
}

namespace {

constexpr int kTitleY = 6;
constexpr int kHeadY = 28;
constexpr int kFirstRowY = 46;
constexpr int kRowStep = 19;
constexpr int kDoesX = 14;
constexpr int kFirstColumnX = 160;
constexpr int kSecondColumnX = 324;
constexpr int kColumnWidth = 158;
constexpr uint32_t kRuleColor = 0x50ffffff;
constexpr const char* kEllipsis = "...";

// Cut at the last name that fits, so a long list reads as one that goes on.
std::string fitted(const Painter& painter, std::string text, int width) {
  // Removes one character at a time until the text and "..." fit; if even "..." is too wide, "..."
  // alone is drawn.
  if (painter.width(text, kSmallTextSize) <= width) return text;
  while (!text.empty() && painter.width(text + kEllipsis, kSmallTextSize) > width) text.pop_back();
  return text + kEllipsis;
}

}  // namespace

void drawControlsCard(Painter& painter, const std::vector<CardRow>& rows,
                      rt::Runtime::InputDevice device) {
  // Any device but the gamepad puts the keyboard column first.
  const bool gamepadFirst = device == rt::Runtime::InputDevice::kGamepad;
  painter.fill(0, 0, rt::kScreenWidth, rt::kScreenHeight, kPanelColor);
  painter.centred(kTitleY, "Controls", kWhite, kDarkBorder);
  const int keyboardX = gamepadFirst ? kSecondColumnX : kFirstColumnX;
  const int gamepadX = gamepadFirst ? kFirstColumnX : kSecondColumnX;
  painter.bordered(keyboardX, kHeadY, "Keyboard", kLabelColor, kLabelBorder);
  painter.bordered(gamepadX, kHeadY, "Gamepad", kLabelColor, kLabelBorder);
  int y = kFirstRowY;
  for (const CardRow& row : rows) {
    // A one-pixel rule 3 pixels above each row.
    painter.fill(kDoesX, y - 3, rt::kScreenWidth - 2 * kDoesX, 1, kRuleColor);
    // The first column is 160 - 14 - 6 = 140 pixels wide.
    painter.text(kDoesX, y, fitted(painter, row.does, kFirstColumnX - kDoesX - 6), kWhite,
                 kSmallTextSize);
    painter.text(keyboardX, y, fitted(painter, row.keyboard, kColumnWidth), kWhite, kSmallTextSize);
    painter.text(gamepadX, y, fitted(painter, row.gamepad, kColumnWidth), kWhite, kSmallTextSize);
    y += kRowStep;
  }
  // The notes follow the last row: with the 9 rows controlsCardRows makes, y is 46 + 9 * 19 = 217,
  // so they go at 219 and 235.
  painter.centred(y + 2, "START pauses a Story level; HOME pauses every screen.", kWhite,
                  kDarkBorder, kSmallTextSize);
  painter.centred(y + 18, "Change them in controls.ini (see the README).", kLabelColor, kDarkBorder,
                  kSmallTextSize);
}

}  // namespace host
