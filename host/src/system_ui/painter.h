// The one drawing helper of the host's own screens: they draw over a copy of the game's picture
// in the game's font and colours, so that they look like part of the game, and never through the
// game's frames (nothing of them reaches the frame trace).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace host {

// The game's menu look: grey labels outlined in white, the selection in red (0xAABBGGRR).
inline constexpr uint32_t kLabelColor = 0xff969696;
inline constexpr uint32_t kLabelBorder = 0xc8ffffff;
inline constexpr uint32_t kSelectedColor = 0xff0a14ff;
inline constexpr uint32_t kWhite = 0xffffffff;
inline constexpr uint32_t kDarkBorder = 0xc80a0a0a;
inline constexpr uint32_t kPanelColor = 0xc8000000;
inline constexpr int kTextSize = 13;  // the game's print size
inline constexpr int kSmallTextSize = 11;

class Painter {
 public:
  // frame: rt::kScreenWidth * rt::kScreenHeight premultiplied 0xAARRGGBB pixels.
  explicit Painter(std::vector<uint32_t>& frame) : frame_(frame) {}

  // Darkens the whole picture, as the handheld does behind its HOME menu.
  void dim();
  void fill(int x, int y, int w, int h, uint32_t color);
  void outline(int x, int y, int w, int h, int thickness, uint32_t color);
  void text(int x, int y, std::string_view text, uint32_t color, int px = kTextSize);
  // Text with a one-pixel border all round, as the game prints its labels.
  void bordered(int x, int y, std::string_view text, uint32_t color, uint32_t border,
                int px = kTextSize);
  void centred(int y, std::string_view text, uint32_t color, uint32_t border, int px = kTextSize);
  // A menu entry at its centre x: red when selected, grey otherwise.
  void label(int centreX, int y, std::string_view text, bool selected, int px = kTextSize);
  int width(std::string_view text, int px = kTextSize) const;
  // Ten segments lit up to tenths, as the handheld's volume bar shows a level.
  void meter(int x, int y, int tenths);
  static constexpr int kMeterWidth = 118;
  static constexpr int kMeterHeight = 12;

 private:
  std::vector<uint32_t>& frame_;
};

}  // namespace host
