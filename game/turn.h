// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// One player's turn: the called number painted on the open boards, boards
// awarded or found full, and the boards won listed and counted.
#pragma once

#include <array>
#include <cstdint>

#include "pc/types.h"

extern bool GameOver;  // set once all twelve boards are decided
// Boards won by colour 1, colour 4 and colour 2, and boards decided for nobody.
extern std::array<std::uint8_t, 4> BoardsWon;
extern std::uint8_t CurrentColour;  // the colour of the player whose turn it is

// Each colour's row on the playing field, for its won boards and its count;
// entry i is also BoardsWon's counter i.
struct ColourRow {
  std::uint8_t Colour;
  int Row;
};
inline constexpr std::array<ColourRow, 3> WinnerRows = {{
    {pc::Blue, 19},   // player 1
    {pc::Red, 20},    // player 2
    {pc::Green, 21},  // player 3
}};
// Board n's place in its owner's list of boards won, and the column of the counts.
constexpr int WonListColumn(int n) { return 3 * n + 29; }
inline constexpr int TotalColumn = 73;
inline constexpr int TotalWidth = 2;

// The state of one turn, which PlayTurn holds and its steps share.
struct TurnState {
  std::uint8_t Player = 0;
  std::int16_t CalledNumber = 0;
  std::uint8_t BoardsDecided = 0;  // 12: no board is open any more
};

void PlayTurn(std::uint8_t Player);

// The steps of PlayTurn, in this order.
void MarkNumber(const TurnState& turn);
void ClaimBoards();
void TallyBoards(TurnState& turn);
