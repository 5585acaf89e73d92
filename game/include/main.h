// The entry's shared assets and the credits screen. The entry loads every image here once at
// start-up and releases them at exit; no other screen loads, replaces or releases them.
#pragma once

#include <ge.h>

inline constexpr int kLevelCount = 10;
// The audio channels the entry loads: the looping music and the shot sound.
inline constexpr int kMusicChannel = 1;
inline constexpr int kShotChannel = 17;

extern Image* Back[kLevelCount];   // level backgrounds, slot k for level k + 1
extern Image* Cache[kLevelCount];  // level foreground masks, slot k for level k + 1
extern Image* loadingImage;        // the loading screen, which also holds the progress block
extern Image* lostBlood;           // the defeat screen's blood curtain
extern Image* imgMagazine;         // the magazine gauge's sprite sheet
extern Image* tirImage;            // the shot sprite

// Scrolls the credits over background until CIRCLE is held; sets the font back to size 13.
void jouerCredits(IntraFont* font, Image* background);
