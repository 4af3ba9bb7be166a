// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The twelve boards of a game: their deal, their drawing and the game's one
// random source, with the numbers called so far.
#pragma once

#include <array>
#include <cstdint>

#include "pc/types.h"

struct Cell {
  std::uint8_t Fore = pc::Cyan;   // cyan unmarked; the caller's colour once marked
  std::uint8_t Back = pc::Black;  // black unmarked; white (shown light grey) once marked
  std::uint8_t Number = 0;
};

inline constexpr std::uint8_t StateOpen = 3;
inline constexpr std::uint8_t StateFull = 255;

struct Board {
  std::uint8_t State = StateOpen;  // StateOpen, a player's colour, or StateFull
  std::array<Cell, 10> Cells{};    // 1..9 in reading order; [0] unused
};

// Boards 1..12; [0] unused. Boards 1-6 form the upper row, 7-12 the lower.
extern std::array<Board, 13> Boards;

// Player 1..3's colour, also the State of a board that player has won; [0] unused.
inline constexpr std::array<std::uint8_t, 4> PlayerColours = {pc::Black, pc::Blue, pc::Red, pc::Green};

// NumberTaken[n] is set once n (1..27) has been called this game; [0] unused.
extern std::array<bool, 28> NumberTaken;

struct ScreenPosition {
  int Column;
  int Row;
};
// The screen position of cell 1 of boards 1..12; [0] unused. Cell k of a
// board lies CellColumns columns right of cell k - 1 in its row, and each
// row CellRows rows below the one before.
extern const std::array<ScreenPosition, 13> BoardOrigin;
inline constexpr int CellColumns = 3;
inline constexpr int CellRows = 2;
inline constexpr int CellWidth = 2;

void DealBoards();
void DrawBoard(std::uint8_t n);
void SeedRandom();
int RandomBelow(int n);  // 0..n-1, all equally likely
