/*
 * Entry point: it sets up graphics, clock and sound, loads the shared pictures, weapons and zombie
 * kinds behind a nine-step loading screen, then runs the main menu until "Exit Game" frees what
 * was loaded and ends the process. The menu launches story, survival, the score board and the
 * credits, passing them the font, weapons and kinds held in a Shell. Level pictures live in the
 * global Back and Cache tables, where several slots can hold one image. The other screens read
 * these globals and lostBlood, imgMagazine and tirImage directly. The credits screen at the end
 * scrolls a fixed list of lines up until circle is pressed.
 */
#include "main.h"

#include <aalib.h>
#include <ge.h>
#include <pspctrl.h>
#include <pspdebug.h>
#include <pspdisplay.h>
#include <pspkernel.h>
#include <psppower.h>
#include <psputils.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "armes.h"
#include "jeu.h"
#include "levels.h"
#include "menu.h"
#include "presentation.h"
#include "rotfall.h"
#include "scores.h"
#include "text.h"
#include "zombies.h"

// The module runs in user mode with a 2048 KB heap.
PSP_MODULE_INFO("Rotfall", PSP_MODULE_USER, 1, 0);
PSP_HEAP_SIZE_KB(2048);

// Indexed by level number less one. Slots that share a picture hold the same handle, so
// releaseLevelPictures must free each handle only once.
Image* Back[kLevelCount];
Image* Cache[kLevelCount];
Image* loadingImage;
Image* lostBlood;
Image* imgMagazine;
Image* tirImage;

namespace {

// Returned when a required sound cannot be loaded.
constexpr int kCannotStart = -1;
constexpr uint32_t kClearColor = 0xff000000;
constexpr uint32_t kWhite = 0xffffffff;

constexpr const char* kFontPath = "flash0:/font/ltn8.pgf";

constexpr const char* kMusicPath = "Sounds/music.mp3";
constexpr const char* kShotPath = "Sounds/tir.wav";

// Levels 2-4, 5-7 and 8-10 share their pictures: each file is loaded once for all its slots.
struct LevelPictures {
  const char* background;
  const char* mask;
  int firstSlot;
  int slotCount;
};

// Each entry fills slotCount slots from firstSlot onwards. The third entry, for example, fills
// slots 4 to 6, which are levels 5 to 7.
constexpr std::array<LevelPictures, 4> kLevelPictures = {{
    {"Niveaux/1/Background.jpg", "Niveaux/1/cache.png", 0, 1},
    {"Niveaux/2/Background.jpg", "Niveaux/2/cache.png", 1, 3},
    {"Niveaux/5/Background.jpg", "Niveaux/5/cache.png", 4, 3},
    {"Niveaux/8/Background.jpg", "Niveaux/8/Cache.png", 7, 3},
}};

// Loading steps 1 to 5 come before the level pictures, which take one step each.
constexpr int kFirstLevelPicturesStep = 6;

// Values follow the 1-based order of the entries passed to makeMenu in runMainMenu.
enum MenuChoice {
  kContinueStory = 1,
  kNewStory,
  kPlaySurvival,
  kScoreBoard,
  kCredits,
  kExitGame,
};

// What the entry holds from start-up to exit and passes down to the screens.
struct Shell {
  IntraFont* font;
  Image* menuBackground;
  Image* controls;
  // Filled by buildWeapon and buildZombieKind in loadSharedAssets, and handed to the game modes as
  // plain arrays.
  std::array<Weapon, kWeaponCount> weapons;
  std::array<ZombieKind, kZombieKindCount> kinds;
  // Ten entries of score 0 and no name until the scores file has once been read.
  std::array<ScoreEntry, kHighScoreCount> highScores;
};

// A sound the game cannot run without; names the missing file on stderr.
bool loadRequiredSound(const char* path, int channel, int toMemory) {
  if (AalibLoad(path, channel, toMemory) == AALIB_OK) return true;
  std::fprintf(stderr, "Rotfall cannot start: %s could not be loaded\n", path);
  return false;
}

Image* loadSwizzled(const char* path) {
  Image* image = geLoadImage(path);
  geSwizzle(image);
  return image;
}

// The size set here is the one that Lost and the credits screen restore after changing it.
IntraFont* loadSystemFont() {
  IntraFont* font = geLoadIntraFont(kFontPath);
  geIntraFontSize(font, kSystemFontSize);
  geIntraFontShadowColor(font, 0);
  return font;
}

// Each file is loaded once and its handle copied into every slot it serves. Unlike the menu
// pictures, these are not swizzled.
void loadLevelPictures(const LevelPictures& pictures) {
  Image* background = geLoadImage(pictures.background);
  Image* mask = geLoadImage(pictures.mask);
  for (int slot = pictures.firstSlot; slot < pictures.firstSlot + pictures.slotCount; ++slot) {
    Back[slot] = background;
    Cache[slot] = mask;
  }
}

// Everything but the shot sound and the last three images, with the nine loading steps.
void loadSharedAssets(Shell& shell) {
  shell.font = loadSystemFont();
  shell.controls = loadSwizzled("Images/touches.png");
  printLoading(loadingImage, 1);
  shell.weapons[0] = buildWeapon(0);
  shell.weapons[1] = buildWeapon(1);
  printLoading(loadingImage, 2);
  shell.weapons[2] = buildWeapon(2);
  shell.weapons[3] = buildWeapon(3);
  printLoading(loadingImage, 3);
  shell.kinds[0] = buildZombieKind(0);
  shell.kinds[1] = buildZombieKind(1);
  printLoading(loadingImage, 4);
  shell.kinds[2] = buildZombieKind(2);
  shell.kinds[3] = buildZombieKind(3);
  printLoading(loadingImage, 5);
  // Steps 6 to 9, one for each of the four picture groups.
  int step = kFirstLevelPicturesStep;
  for (const LevelPictures& pictures : kLevelPictures) {
    loadLevelPictures(pictures);
    printLoading(loadingImage, step++);
  }
}

// A random level, level number i + 1 on slot i.
void playSurvival(Shell& shell) {
  // Slot 0 to 9 from the random generator, played as level slot + 1.
  const int slot = static_cast<int>(std::fmod(std::rand(), 10.0));
  jouerSurvival(shell.font, shell.weapons.data(), shell.kinds.data(), Back[slot], Cache[slot],
                slot + 1);
}

void runMainMenu(Shell& shell) {
  for (;;) {
    // The label is rebuilt each time the menu shows, so it reflects the level saved by the last
    // story run.
    const char* continueLabel = strPrint("Continue Story Mode (lvl%i)", readNewLevel());
    const int choice = makeMenu(
        shell.menuBackground, shell.font,
        {continueLabel, "New Story", "Play Survival Mode", "ScoreBoard", "Credits", "Exit Game"});
    switch (choice) {
      case kNewStory:
        // A failed write leaves the old level, which story mode then continues.
        storeLevel(1);
        // New Story then goes on like Continue, from the level just stored.
        [[fallthrough]];
      case kContinueStory:
        transition();
        jouerHistoire(shell.font, shell.controls, shell.weapons.data(), shell.kinds.data(), Back,
                      Cache);
        break;
      case kPlaySurvival:
        transition();
        playSurvival(shell);
        break;
      case kScoreBoard:
        transition();
        // The scores file is read again each time, so scores entered in survival show up.
        GetHighScore(shell.highScores.data());
        PrintHighScore(shell.highScores.data(), shell.font, shell.menuBackground);
        break;
      case kCredits:
        jouerCredits(shell.font, shell.menuBackground);
        break;
      case kExitGame:
        return;
      default:
        // Any other value: the menu shows again.
        break;
    }
  }
}

// True when the handle at slot is not held by an earlier slot of table.
bool firstHolder(Image* const* table, int slot) {
  // The handle is compared with every earlier slot. Slot 2, which shares the picture of slot 1,
  // returns false, so the picture is freed only once.
  for (int earlier = 0; earlier < slot; ++earlier) {
    if (table[earlier] == table[slot]) return false;
  }
  return true;
}

void releaseLevelPictures() {
  for (int slot = 0; slot < kLevelCount; ++slot) {
    if (firstHolder(Back, slot)) geFreeImage(Back[slot]);
    if (firstHolder(Cache, slot)) geFreeImage(Cache[slot]);
  }
}

// The weapon and zombie-kind sheets, imgMagazine and tirImage go with the process.
[[noreturn]] void shutDown(Shell& shell) {
  AalibUnload(kMusicChannel);
  AalibUnload(kShotChannel);
  releaseLevelPictures();
  geFreeImage(lostBlood);
  geFreeImage(loadingImage);
  geFreeIntraFont(shell.font);
  geFreeImage(shell.controls);
  geFreeImage(shell.menuBackground);
  // Ends the process, which is why shutDown never returns.
  sceKernelExitGame();
}

}  // namespace

int rotfall_main(int, char*[]) {
  pspDebugScreenInit();
  geInit();
  geClearColor(kClearColor);
  // The CPU runs at 333 MHz and the bus at 166 MHz.
  scePowerSetClockFrequency(333, 333, 166);

  AalibInit();
  if (!loadRequiredSound(kMusicPath, kMusicChannel, 0)) return kCannotStart;
  AalibPlay(kMusicChannel);
  AalibSetAutoloop(kMusicChannel, 1);
  // Seeding from the clock varies spawns, spread and survival's level from one run to the next.
  std::srand(static_cast<unsigned>(sceKernelLibcTime(nullptr)));

  Shell shell{};
  // The menu background and loading picture come first, so the splash and the loading screen can
  // show during the long load below.
  shell.menuBackground = loadSwizzled("Images/main.png");
  loadingImage = geLoadImage("Images/chargement.png");
  showSplash();
  geDrawImage(0, 0, loadingImage);
  geSwapBuffers();
  loadSharedAssets(shell);

  // The shot sound is loaded after the shared assets, and a failure here also stops start-up.
  if (!loadRequiredSound(kShotPath, kShotChannel, 1)) return kCannotStart;
  lostBlood = geLoadImage("Images/death.png");
  imgMagazine = geLoadImage("Images/magazine.png");
  tirImage = geLoadImage("Images/tir.png");

  runMainMenu(shell);
  shutDown(shell);
}

// The credits screen, behind the main menu's "Credits".

namespace {

// The list starts at y 275, below the screen, and rises one pixel a frame until y 35, which takes
// 240 frames. Lines stand 17 pixels apart.
constexpr int kCreditsFontSize = 10;
constexpr int kCreditsStartY = 275;
constexpr int kCreditsRestY = 35;
constexpr int kCreditsLineSpacing = 17;

// The third line is blank and only spaces the two groups.
constexpr std::array<const char*, 10> kCreditLines = {
    "Game By:",
    "The Rotfall team",
    "           ",
    "Thanks to:",
    "SDL, for the window, the pads and the sound",
    "pixman, for putting every frame together",
    "FreeType, for every letter on the screen",
    "libpng and libjpeg, for the pictures",
    "mpg123 and Ogg Vorbis, for the music",
    "cairo, for drawing the art",
};

void drawCredits(IntraFont* font, Image* background, int top) {
  geClearScreen();
  geDrawImage(0, 0, background);
  for (size_t k = 0; k < kCreditLines.size(); ++k) {
    geIntraFontPrintScreenCentered(top + kCreditsLineSpacing * static_cast<int>(k), font,
                                   kCreditLines[k], kWhite);
  }
}

}  // namespace

void jouerCredits(IntraFont* font, Image* background) {
  geIntraFontSize(font, kCreditsFontSize);
  int top = kCreditsStartY;
  for (;;) {
    SceCtrlData pad{};
    sceCtrlReadBufferPositive(&pad, 1);
    drawCredits(font, background, top);
    if (top > kCreditsRestY) --top;
    printBottomRight(font, "O: Back", kWhite);
    sceDisplayWaitVblankStart();
    geSwapBuffers();
    // The pad is read before the frame is drawn, so the frame in which circle is pressed is still
    // shown before leaving.
    if ((pad.Buttons & PSP_CTRL_CIRCLE) != 0) break;
  }
  // Restores the size the other screens expect.
  geIntraFontSize(font, kSystemFontSize);
}
