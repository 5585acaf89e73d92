// Text, string and log helpers shared by every screen: bordered and centred prints with the
// system font, the append-only log, and a formatter that hands back ready-to-print text.
#pragma once

#include <cstdint>
#include <filesystem>

#include <ge.h>

// The text once in each of the eight directions in borderColor, then at (x, y) in color.
void geIntraFontPrintScreenBordered(int x, int y, IntraFont* font, const char* text, uint32_t color,
                                    uint32_t borderColor);
// The text centred on x 240; y is used as given.
void geIntraFontPrintScreenCentered(int y, IntraFont* font, const char* text, uint32_t color);
// The x that centres text on the screen: 240 - width / 2, the halving truncating toward zero.
int centredX(IntraFont* font, const char* text);

// The system font's print size; a screen that changes it sets this again before it returns.
inline constexpr int kSystemFontSize = 13;

// The text in color with its right edge at x 475 and its line's bottom at y 267, where the
// screens show their "O: Back" hint.
void printBottomRight(IntraFont* font, const char* text, uint32_t color);

// The game's append-only log, where every failure on a data file is noted.
inline constexpr const char* kLogPath = "log.txt";

// Appends message and a line feed to the file at path; drops the message when it cannot open it.
void DoLog(const char* message, const char* path);

// Tells the player on stderr about a save file that could not be used: one line naming where it
// is, why, and what follows ("cannot read \"…\": Permission denied; it is kept, …"). Says nothing
// for an empty where (no save folder at all: the host has said so once already).
void tellSaveProblem(const char* doing, const std::filesystem::path& where, int error,
                     const char* outcome);

// Formats like printf into storage owned here, valid until the next call. A longer result is
// cut to the storage's capacity (kStrPrintCapacity - 1 characters).
inline constexpr int kStrPrintCapacity = 256;
[[gnu::format(printf, 1, 2)]] const char* strPrint(const char* format, ...);
