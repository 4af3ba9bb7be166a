// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The two ends of a game on the screen: the players' names, and the result.
#pragma once

#include <string_view>

#include "game/boards.h"

// Player p's name is written at column NamesColumn of row NamesRow + p.
inline constexpr int NamesColumn = 11;
inline constexpr int NamesRow = 18;
// The result line on row 23: "The winner is ", then the name or TieText, then "!".
inline constexpr ScreenPosition WinnerPosition{15, 23};
inline constexpr std::string_view WinnerText = "The winner is ";
inline constexpr std::string_view TieText = " (*TIE*)";

// The three names, as stored, on rows 19 to 21 in the players' colours.
void ShowPlayerNames();
// The winner, or a tie, on row 23; returns once a key is pressed.
void AnnounceWinner();
