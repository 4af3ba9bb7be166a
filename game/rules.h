// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The rules of a board, written once for the turn, the strong computer and
// the benchmark: which numbers there are, the eight lines of three cells,
// and what a board's painted cells make of it.
#pragma once

#include <array>
#include <cstdint>

#include "game/boards.h"

// A deal puts the numbers 1 to HighestDealt on the boards; a player may also
// call HighestCall, which no board holds.
inline constexpr int HighestDealt = 26;
inline constexpr int HighestCall = 27;

// A cell's Fore before any player has painted it.
inline constexpr std::uint8_t UnmarkedFore = pc::Cyan;

// The eight lines of three cells (1..9 in reading order), in the order they are tested.
inline constexpr std::array<std::array<int, 3>, 8> Lines = {{
    {1, 2, 3},  // top row
    {4, 5, 6},  // middle row
    {7, 8, 9},  // bottom row
    {1, 4, 7},  // left column
    {2, 5, 8},  // middle column
    {3, 6, 9},  // right column
    {1, 5, 9},  // diagonal from the top left
    {3, 5, 7},  // diagonal from the top right
}};

// The State an open board takes from its cells' Fore values F[1..9]: the
// colour of a complete line (every line is tested, a later one writing
// again), StateFull when every cell is painted without one, else StateOpen.
constexpr std::uint8_t ClaimedState(const std::array<std::uint8_t, 10>& F) {
  std::uint8_t state = StateOpen;
  for (const auto& [a, b, c] : Lines)
    if (F[a] != UnmarkedFore && F[a] == F[b] && F[b] == F[c]) state = F[a];
  bool allMarked = true;
  for (int k = 1; k <= 9; ++k) allMarked = allMarked && F[k] != UnmarkedFore;
  if (state == StateOpen && allMarked) state = StateFull;
  return state;
}
