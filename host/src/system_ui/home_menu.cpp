/*
 * Runs the HOME menu as a small state machine. page_ and selected_ hold the page and the
 * highlighted entry. press sends each MenuKey to the page's handler and returns an Outcome for the
 * caller to act on, and draw paints the page from the same state. Volume changes are made in the
 * caller's AalibVolume, of which the menu keeps no copy. kKeys links each menu key to its name and
 * PSP button for the three lookups.
 */
#include "home_menu.h"

#include <pspctrl.h>
#include <runtime.h>

#include <algorithm>
#include <array>

#include "controls.h"
#include "painter.h"

namespace host {

namespace {

struct KeyName {
  MenuKey key;
  std::string_view name;
  uint32_t button;
};
constexpr std::array<KeyName, 7> kKeys = {{
    {MenuKey::kUp, "UP", PSP_CTRL_UP},
    {MenuKey::kDown, "DOWN", PSP_CTRL_DOWN},
    {MenuKey::kLeft, "LEFT", PSP_CTRL_LEFT},
    {MenuKey::kRight, "RIGHT", PSP_CTRL_RIGHT},
    {MenuKey::kChoose, "CROSS", PSP_CTRL_CROSS},
    {MenuKey::kBack, "CIRCLE", PSP_CTRL_CIRCLE},
    {MenuKey::kHome, "HOME", kHomeButton},
}};

// Each list is in screen order: draw's rows and the switch in pressMain both follow it, and the
// last name counts the entries.
enum MainEntry { kResume, kControls, kVolume, kFullscreen, kQuitGame, kMainEntries };
enum QuitEntry { kYes, kNo, kQuitEntries };
enum VolumeEntry { kMaster, kMusic, kEffects, kVolumeEntries };

// C++'s % can be negative, hence the second %: wrapped(-1, 5) is (-1 + 5) % 5 = 4, so Up from
// Resume reaches Quit game.
int wrapped(int value, int count) {
  return (value % count + count) % count;
}

// Up and Left both step back, which lets Left and Right move between Yes and No.
int step(MenuKey key) {
  if (key == MenuKey::kUp || key == MenuKey::kLeft) return -1;
  if (key == MenuKey::kDown || key == MenuKey::kRight) return 1;
  return 0;
}

// Any other entry, kMaster among them, gives the master level.
int& level(AalibVolume& volume, int entry) {
  if (entry == kMusic) return volume.music;
  if (entry == kEffects) return volume.effects;
  return volume.master;
}

}  // namespace

std::optional<MenuKey> menuKeyNamed(std::string_view name) {
  for (const KeyName& k : kKeys)
    if (k.name == name) return k.key;
  return std::nullopt;
}

std::string_view menuKeyName(MenuKey key) {
  for (const KeyName& k : kKeys)
    if (k.key == key) return k.name;
  return {};
}

// Several buttons at once give several keys in kKeys order: UP with CROSS gives kUp, then kChoose.
std::vector<MenuKey> menuKeysOf(uint32_t pressedButtons) {
  std::vector<MenuKey> keys;
  for (const KeyName& k : kKeys)
    if (pressedButtons & k.button) keys.push_back(k.key);
  return keys;
}

void HomeMenu::open() {
  go(Page::kMain, kResume);
}

void HomeMenu::go(Page page, int selected) {
  page_ = page;
  selected_ = selected;
}

HomeMenu::Outcome HomeMenu::press(MenuKey key, AalibVolume& volume) {
  // HOME closes the menu from any page.
  if (key == MenuKey::kHome) return Outcome::kResume;
  switch (page_) {
    case Page::kMain:
      return pressMain(key);
    case Page::kQuit:
      return pressQuit(key);
    case Page::kVolume:
      return pressVolume(key, volume);
    case Page::kControls:
      // draw paints only the hint on this page.
      if (key == MenuKey::kBack || key == MenuKey::kChoose) go(Page::kMain, kControls);
      return Outcome::kStay;
  }
  return Outcome::kStay;
}

HomeMenu::Outcome HomeMenu::pressMain(MenuKey key) {
  if (key == MenuKey::kBack) return Outcome::kResume;
  // Left and Right do nothing on the main page.
  if (key == MenuKey::kUp || key == MenuKey::kDown)
    selected_ = wrapped(selected_ + step(key), kMainEntries);
  if (key != MenuKey::kChoose) return Outcome::kStay;
  switch (selected_) {
    case kResume:
      return Outcome::kResume;
    case kControls:
      go(Page::kControls, 0);
      break;
    case kVolume:
      go(Page::kVolume, kMaster);
      break;
    case kFullscreen:
      return Outcome::kFullscreen;
    case kQuitGame:
      // No comes first: a second press of the same button must not end the game.
      go(Page::kQuit, kNo);
      break;
    default:
      break;
  }
  return Outcome::kStay;
}

HomeMenu::Outcome HomeMenu::pressQuit(MenuKey key) {
  if (key == MenuKey::kBack) {
    go(Page::kMain, kQuitGame);
  } else if (key == MenuKey::kChoose) {
    if (selected_ == kYes) return Outcome::kQuit;
    go(Page::kMain, kQuitGame);
  } else {
    // Any other key, Up and Down as well, moves between Yes and No.
    selected_ = wrapped(selected_ + step(key), kQuitEntries);
  }
  return Outcome::kStay;
}

HomeMenu::Outcome HomeMenu::pressVolume(MenuKey key, AalibVolume& volume) {
  if (key == MenuKey::kBack || key == MenuKey::kChoose) {
    go(Page::kMain, kVolume);
  } else if (key == MenuKey::kUp || key == MenuKey::kDown) {
    selected_ = wrapped(selected_ + step(key), kVolumeEntries);
  } else {
    // Left and Right move the chosen level by one within 0 to kAalibVolumeSteps. At either end
    // nothing changes and kStay comes back, so the caller has no change to apply.
    int& tenths = level(volume, selected_);
    const int next = std::clamp(tenths + step(key), 0, kAalibVolumeSteps);
    if (next == tenths) return Outcome::kStay;
    tenths = next;
    return Outcome::kVolume;
  }
  return Outcome::kStay;
}

namespace {

constexpr int kCentreX = rt::kScreenWidth / 2;
constexpr int kPanelWidth = 260;
constexpr int kPanelTop = 34;
constexpr int kPanelHeight = 196;
constexpr int kTitleY = 44;
constexpr int kFirstEntryY = 76;
constexpr int kEntryStep = 28;
constexpr int kHintY = 248;

void panel(Painter& painter) {
  const int left = kCentreX - kPanelWidth / 2;
  painter.fill(left, kPanelTop, kPanelWidth, kPanelHeight, kPanelColor);
  painter.outline(left, kPanelTop, kPanelWidth, kPanelHeight, 1, kLabelColor);
}

}  // namespace

void HomeMenu::draw(Painter& painter, const AalibVolume& volume, bool fullscreen,
                    const std::string& hint) const {
  // The hint is drawn on every page, the Controls page included.
  painter.centred(kHintY, hint, kWhite, kDarkBorder, kSmallTextSize);
  if (page_ == Page::kControls) return;
  panel(painter);
  if (page_ == Page::kMain) {
    painter.centred(kTitleY, "HOME", kWhite, kDarkBorder);
    const std::array<std::string, kMainEntries> entries = {
        "Resume", "Controls", "Volume", fullscreen ? "Full screen: on" : "Full screen: off",
        "Quit game"};
    for (int i = 0; i < kMainEntries; ++i)
      painter.label(kCentreX, kFirstEntryY + i * kEntryStep, entries[i], i == selected_);
  } else if (page_ == Page::kQuit) {
    painter.centred(kTitleY + 30, "Quit Rotfall?", kWhite, kDarkBorder);
    painter.label(kCentreX, kFirstEntryY + 2 * kEntryStep, "Yes", selected_ == kYes);
    painter.label(kCentreX, kFirstEntryY + 3 * kEntryStep, "No", selected_ == kNo);
  } else {
    painter.centred(kTitleY, "Volume", kWhite, kDarkBorder);
    const std::array<const char*, kVolumeEntries> names = {"All", "Music", "Effects"};
    // A copy, because level takes a non-const reference.
    AalibVolume shown = volume;
    for (int i = 0; i < kVolumeEntries; ++i) {
      // The three rows sit 36 pixels apart, from 86 to 158, and the note below them at 194.
      const int y = kFirstEntryY + 10 + i * (kEntryStep + 8);
      painter.label(kCentreX - 70, y, names[i], i == selected_);
      painter.meter(kCentreX - 20, y + 1, level(shown, i));
    }
    painter.centred(kFirstEntryY + 10 + 3 * (kEntryStep + 8), "Left / Right: change", kLabelColor,
                    kDarkBorder, kSmallTextSize);
  }
}

}  // namespace host
