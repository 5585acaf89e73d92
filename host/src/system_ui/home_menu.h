// The HOME menu: what the handheld's HOME button opens over any game. Resume, Controls, Volume,
// Full screen and Quit game, which asks once more.
#pragma once

#include <aalib_host.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class Painter;

// What the menu reads: the pad's directions, CROSS, CIRCLE, and HOME itself.
enum class MenuKey { kUp, kDown, kLeft, kRight, kChoose, kBack, kHome };

// By the names input scripts use: UP DOWN LEFT RIGHT CROSS CIRCLE HOME.
std::optional<MenuKey> menuKeyNamed(std::string_view name);
std::string_view menuKeyName(MenuKey key);
// The keys of the pad buttons newly pressed, in a fixed order.
std::vector<MenuKey> menuKeysOf(uint32_t pressedButtons);

class HomeMenu {
 public:
  enum class Page { kMain, kQuit, kControls, kVolume };
  enum class Outcome { kStay, kResume, kQuit, kFullscreen, kVolume };

  // Shows the main page with Resume chosen, as each opening does.
  void open();
  Outcome press(MenuKey key, AalibVolume& volume);
  Page page() const { return page_; }
  int selected() const { return selected_; }

  // Draws the current page over the (already dimmed) picture; the controls card is drawn by the
  // caller. hint names the keys that work the menu on the device in use.
  void draw(Painter& painter, const AalibVolume& volume, bool fullscreen,
            const std::string& hint) const;

 private:
  Outcome pressMain(MenuKey key);
  Outcome pressQuit(MenuKey key);
  Outcome pressVolume(MenuKey key, AalibVolume& volume);
  void go(Page page, int selected);

  Page page_ = Page::kMain;
  int selected_ = 0;
};

}  // namespace host
