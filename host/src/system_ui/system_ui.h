// The host's own screens over the game's picture: the HOME menu with its pages (the controls card
// among them) and the volume bar, and later the frame statistics. The runtime hands them the
// player's presses and asks what to show; the game never learns of them.
#pragma once

#include <runtime.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "controls.h"
#include "controls_card.h"
#include "home_menu.h"
#include "settings.h"

namespace host {

class SystemUi {
 public:
  using Clock = std::chrono::steady_clock;
  // Called with the settings whenever the player changes one; may be empty (scripted runs).
  using SaveSettings = std::function<void(const Settings&)>;
  // The volume bar stays this long after the last press, as the handheld's does.
  static constexpr Clock::duration kVolumeBarShown = std::chrono::milliseconds(1000);

  SystemUi(const Controls& controls, const Settings& settings, SaveSettings save);

  const Settings& settings() const { return settings_; }
  // + and -: steps the volume of everything by tenths and shows the bar.
  void stepVolume(int steps, Clock::time_point now);
  // The window as the player set it (F11, the menu, a resize), remembered for the next run.
  void noteFullscreen(bool on);
  void noteScale(int scale);

  void openMenu();
  bool menuOpen() const { return menuOpen_; }
  // A key for the open menu; the menu closes itself on kResume and kQuit.
  HomeMenu::Outcome press(MenuKey key);
  const HomeMenu& menu() const { return menu_; }

  // True while something of the host's shows over the game's picture.
  bool showing(Clock::time_point now) const;
  // out = the game's picture with the host's screens over it.
  void compose(const std::vector<uint32_t>& game, std::vector<uint32_t>& out, Clock::time_point now,
               rt::Runtime::InputDevice device, bool fullscreen) const;

 private:
  void changed();
  std::string menuHint(rt::Runtime::InputDevice device) const;

  Controls controls_;
  std::vector<CardRow> card_;
  Settings settings_;
  SaveSettings save_;
  HomeMenu menu_;
  bool menuOpen_ = false;
  std::optional<Clock::time_point> volumeBarUntil_;
};

}  // namespace host
