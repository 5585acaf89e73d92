// The contact sheet: every picture of the set at its own size on a neutral ground, each under
// its file name, packed in rows so a reviewer sees the whole set at once.
#include <algorithm>
#include <string>
#include <vector>

#include "assetgen.h"
#include "draw.h"

namespace assetgen {

using namespace draw;

namespace {

// In reading order: screens, cards, the HUD pieces, guns, zombies, then each level's pair.
const char* const kPictures[] = {
    "Images/main.png",      "Images/chargement.png",
    "Splash/kestrin.png",   "Splash/valmoor.png",
    "Splash/tarsque.png",   "Images/death.png",
    "Images/touches.png",   "Images/magazine.png",
    "Images/tir.png",       "Armes/357magnum.png",
    "Armes/uzi.png",        "Armes/m16.png",
    "Armes/machinegun.png", "Ennemis/basic.png",
    "Ennemis/prof.png",     "Ennemis/female.png",
    "Ennemis/hardone.png",  "Niveaux/1/Background.jpg",
    "Niveaux/1/cache.png",  "Niveaux/2/Background.jpg",
    "Niveaux/2/cache.png",  "Niveaux/5/Background.jpg",
    "Niveaux/5/cache.png",  "Niveaux/8/Background.jpg",
    "Niveaux/8/Cache.png",
};

constexpr int kSheetW = 1520;
constexpr int kMargin = 16;
constexpr int kLabelH = 16;
constexpr Rgb kGround = rgb(0x6e6e6e);

struct Placed {
  std::string name;
  Surface image;
  int x, y;
  std::string label() const {
    return name + "  " + std::to_string(widthOf(image)) + "x" + std::to_string(heightOf(image));
  }
};

// Room for the label under the sheet's font: about 7 px a character at size 11.
constexpr int kLabelCharW = 7;

// Packs the pictures left to right in rows of kSheetW; returns the sheet height.
int layout(std::vector<Placed>& items) {
  int x = kMargin, y = kMargin, rowH = 0;
  for (Placed& p : items) {
    const int w = std::max(widthOf(p.image), static_cast<int>(p.label().size()) * kLabelCharW);
    const int h = heightOf(p.image) + kLabelH;
    if (x + w + kMargin > kSheetW && x > kMargin) {
      x = kMargin;
      y += rowH + kMargin;
      rowH = 0;
    }
    p.x = x;
    p.y = y;
    x += w + kMargin;
    rowH = std::max(rowH, h);
  }
  return y + rowH + kMargin;
}

}  // namespace

void generateContactSheet(const std::filesystem::path& outDir, const std::filesystem::path& sheet) {
  std::vector<Placed> items;
  for (const char* name : kPictures) items.push_back({name, readImage(outDir / name), 0, 0});
  const int height = layout(items);

  Surface out = makeSurface(kSheetW, height);
  Context cr = makeContext(out);
  setColor(cr.get(), kGround);
  cairo_paint(cr.get());
  const Font font(kSans);
  font.use(cr.get(), 11);
  for (const Placed& p : items) {
    setColor(cr.get(), rgb(0xf0f0f0));
    cairo_move_to(cr.get(), p.x, p.y + 11);
    const std::string label =
        p.name + "  " + std::to_string(widthOf(p.image)) + "x" + std::to_string(heightOf(p.image));
    cairo_show_text(cr.get(), label.c_str());
    cairo_set_source_surface(cr.get(), p.image.get(), p.x, p.y + kLabelH);
    cairo_paint(cr.get());
  }
  writePng(out, sheet);
}

}  // namespace assetgen
