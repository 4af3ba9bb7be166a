// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "game/boards.h"

#include "game/rules.h"
#include "screen/console.h"
#include "screen/screenutil.h"

std::array<Board, 13> Boards;
std::array<bool, 28> NumberTaken;

// clang-format off
const std::array<ScreenPosition, 13> BoardOrigin = {{
    {0, 0},
    {7, 4},  {19, 4},  {31, 4},  {43, 4},  {55, 4},  {67, 4},
    {7, 12}, {19, 12}, {31, 12}, {43, 12}, {55, 12}, {67, 12},
}};
// clang-format on

namespace {

// The game's one random source: a 32-bit permuted congruential generator,
// which gives the same sequence for the same seed on every platform.
std::uint64_t RandomState = 0;

std::uint32_t NextRandom() {
  const std::uint64_t old = RandomState;
  RandomState = old * 6364136223846793005ULL + 1442695040888963407ULL;
  const auto xorShifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
  const auto rotation = static_cast<std::uint32_t>(old >> 59);
  return (xorShifted >> rotation) | (xorShifted << ((32 - rotation) & 31));
}

}  // namespace

void SeedRandom() {
  const TimeOfDay now = GetTimeOfDay();
  // The hundredths of a second since midnight: below 8,640,000.
  const int seed = ((now.hours * 60 + now.minutes) * 60 + now.seconds) * 100 + now.hundredths;
  RandomState = 0;
  NextRandom();
  RandomState += static_cast<std::uint64_t>(seed);
  NextRandom();
}

int RandomBelow(int n) {
  // Draws above the last whole multiple of n are drawn again, so that every
  // result is equally likely.
  const auto range = static_cast<std::uint32_t>(n);
  const std::uint32_t limit = UINT32_MAX - UINT32_MAX % range;
  std::uint32_t draw = NextRandom();
  while (draw >= limit) draw = NextRandom();
  return static_cast<int>(draw % range);
}

void DealBoards() {
  NumberTaken.fill(false);
  SeedRandom();
  for (int n = 1; n <= 12; ++n) {
    std::array<bool, 28> DealTaken{};
    Board& board = Boards[n];
    board.State = StateOpen;
    for (int k = 1; k <= 9; ++k) {
      int r = RandomBelow(HighestDealt + 1);
      while (r == 0 || DealTaken[r]) r = RandomBelow(HighestDealt + 1);
      board.Cells[k] = Cell{UnmarkedFore, pc::Black, static_cast<std::uint8_t>(r)};
      DealTaken[r] = true;
    }
  }
}

void DrawBoard(std::uint8_t n) {
  const auto [C, R] = BoardOrigin[n];
  for (int k = 1; k <= 9; ++k) {
    const int i = (k - 1) / 3;
    const int j = (k - 1) % 3;
    const Cell& cell = Boards[n].Cells[k];
    MoveCursor(C + CellColumns * j, R + CellRows * i);
    SetColours(cell.Fore, cell.Back);
    WriteNumber(cell.Number, CellWidth);
  }
}
