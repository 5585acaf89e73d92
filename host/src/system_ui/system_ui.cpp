/*
 * Keeps the player's settings and the HOME menu's state, applies each change to the audio volume
 * and passes it to the save callback, and paints the host's layers over a copy of each game frame.
 * Menu keys arrive through press() and volume keys through stepVolume(). compose() then draws, in
 * order, the dim, the controls card, the menu and the volume bar.
 */
#include "system_ui.h"

#include <pspctrl.h>

#include <algorithm>

#include "painter.h"

namespace host {

namespace {

constexpr int kBarWidth = 190;
constexpr int kBarHeight = 26;
constexpr int kBarY = 232;

void drawVolumeBar(Painter& painter, int tenths) {
  const int left = (rt::kScreenWidth - kBarWidth) / 2;
  painter.fill(left, kBarY, kBarWidth, kBarHeight, kPanelColor);
  painter.outline(left, kBarY, kBarWidth, kBarHeight, 1, kLabelColor);
  painter.bordered(left + 10, kBarY + 6, "Volume", kWhite, kDarkBorder, kSmallTextSize);
  // The meter ends 10 pixels inside the panel's right edge: its x is left + 190 - 10 - 118 = left
  // + 62.
  painter.meter(left + kBarWidth - 10 - Painter::kMeterWidth, kBarY + 7, tenths);
}

}  // namespace

SystemUi::SystemUi(const Controls& controls, const Settings& settings, SaveSettings save)
    : controls_(controls),
      card_(controlsCardRows(controls)),
      settings_(settings),
      save_(std::move(save)) {
  // The stored volume takes effect at once, before any press.
  aalibSetVolume(settings_.volume);
}

void SystemUi::changed() {
  aalibSetVolume(settings_.volume);
  if (save_) save_(settings_);
}

void SystemUi::stepVolume(int steps, Clock::time_point now) {
  if (steps == 0) return;
  // The bar's timer restarts even when the level cannot move: at the top, +1 clamps back to master
  // and returns before changed(), so nothing is saved.
  volumeBarUntil_ = now + kVolumeBarShown;
  int& master = settings_.volume.master;
  const int next = std::clamp(master + steps, 0, kAalibVolumeSteps);
  if (next == master) return;
  master = next;
  changed();
}

void SystemUi::noteFullscreen(bool on) {
  if (settings_.fullscreen == on) return;
  settings_.fullscreen = on;
  changed();
}

void SystemUi::noteScale(int scale) {
  // A scale of 0 or less is kept as 1.
  scale = std::clamp(scale, 1, kMaxScale);
  if (settings_.scale == scale) return;
  settings_.scale = scale;
  changed();
}

void SystemUi::openMenu() {
  menu_.open();
  menuOpen_ = true;
}

HomeMenu::Outcome SystemUi::press(MenuKey key) {
  const HomeMenu::Outcome outcome = menu_.press(key, settings_.volume);
  // The menu has already changed settings_.volume in place; changed() applies and saves it.
  if (outcome == HomeMenu::Outcome::kVolume) changed();
  if (outcome == HomeMenu::Outcome::kResume || outcome == HomeMenu::Outcome::kQuit)
    menuOpen_ = false;
  return outcome;
}

bool SystemUi::showing(Clock::time_point now) const {
  return menuOpen_ || (volumeBarUntil_ && now < *volumeBarUntil_);
}

// The keys that work the menu, named as the device in use names them.
std::string SystemUi::menuHint(rt::Runtime::InputDevice device) const {
  struct Part {
    uint32_t button;
    const char* symbol;  // the handheld's own
    const char* does;
  };
  constexpr Part kParts[] = {{PSP_CTRL_CROSS, "X", "Choose"},
                             {PSP_CTRL_CIRCLE, "O", "Back"},
                             {kHomeButton, "HOME", "Resume"}};
  std::string hint;
  for (const Part& part : kParts) {
    std::string name = part.symbol;
    // For any other device, the handheld's own symbol stays.
    if (device == rt::Runtime::InputDevice::kKeyboard) name = firstKeyName(controls_, part.button);
    if (device == rt::Runtime::InputDevice::kGamepad)
      name = firstGamepadName(controls_, part.button);
    if (name.empty()) continue;  // unbound: nothing to name
    if (!hint.empty()) hint += "   ";
    hint += name + ": " + part.does;
  }
  return hint;
}

void SystemUi::compose(const std::vector<uint32_t>& game, std::vector<uint32_t>& out,
                       Clock::time_point now, rt::Runtime::InputDevice device,
                       bool fullscreen) const {
  out = game;
  Painter painter(out);
  if (menuOpen_) {
    painter.dim();
    if (menu_.page() == HomeMenu::Page::kControls) drawControlsCard(painter, card_, device);
    // The menu is drawn after the card, and the volume bar after both, so the bar shows over an
    // open menu.
    menu_.draw(painter, settings_.volume, fullscreen, menuHint(device));
  }
  if (volumeBarUntil_ && now < *volumeBarUntil_) drawVolumeBar(painter, settings_.volume.master);
}

}  // namespace host
