// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// Screen utilities the game shares: colours that a pop-up's owner can restore,
// key flushing and waiting, cursor shapes, and the playing field's image.
#pragma once

#include <array>
#include <cstdint>

// The pair most recently passed to SetColours.
extern std::uint8_t RememberedFore;
extern std::uint8_t RememberedBack;

void SetColours(std::uint8_t fore, std::uint8_t back);
void FlushKeys();  // discards every pending key
void WaitKey();    // waits for a key, then discards it and every other pending key

void HideCursor();
void ShowCursor();  // the normal shape for the adapter DetectVideo found

// Replaces the whole screen by image 1, BoardScreen, and writes VersionText.
void DrawScreenImage(std::uint8_t image);

// The playing field in BSAVE layout: a 7-byte header, rows 1 to 24 of
// screen cells, and three trailing bytes.
extern const std::array<std::uint8_t, 7 + 3840 + 3> BoardScreen;
inline constexpr const char* VersionText = "1.0";
