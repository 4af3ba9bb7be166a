// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The playing field as a player who does not see it reads it off the
// screen: the boards with their cells and painters, the names line with
// the boards each player won and their totals, and the numbers called.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "pc/snapshot.h"

namespace narrator {

struct CellView {
  int number = 0;
  int painter = 0;  // the player who painted it, 1..3, or 0
  friend bool operator==(const CellView&, const CellView&) = default;
};
enum class BoardState { Open, Won, Full };
struct BoardView {
  BoardState state = BoardState::Open;
  int winner = 0;                   // the player who won it, 1..3, when Won
  std::array<CellView, 9> cells{};  // in reading order
  friend bool operator==(const BoardView&, const BoardView&) = default;
};
struct PlayerView {
  int player = 0;    // 1..3
  std::string name;  // as spoken
  std::vector<int> boardsWon;
  int total = 0;
  friend bool operator==(const PlayerView&, const PlayerView&) = default;
};
struct CallView {
  int number = 0;
  std::string caller;  // as spoken
  friend bool operator==(const CallView&, const CallView&) = default;
};
struct FieldView {
  std::array<BoardView, 12> boards{};
  std::vector<PlayerView> players;  // those who play
  std::vector<CallView> calls;      // in the order called
  friend bool operator==(const FieldView&, const FieldView&) = default;
};

// The boards and the names line as the screen shows them (calls stay empty).
FieldView ReadField(const pc::ScreenSnapshot& screen);

// The field as a page builds it: every text a screen reader meets, as JSON:
//   {"boards":[{"caption":"Board 1, open","rows":[["12, unpainted",..],..]},..],
//    "players":[["Ann","4, 9","2"],..],"calls":["5, Ann",..]}
std::string FieldJson(const FieldView& field);

}  // namespace narrator
