// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "game/turn.h"

#include <algorithm>

#include "game/boards.h"
#include "game/move.h"
#include "game/rules.h"
#include "pc/types.h"
#include "screen/console.h"
#include "screen/screenutil.h"

bool GameOver = false;
std::array<std::uint8_t, 4> BoardsWon{};
std::uint8_t CurrentColour = 0;

namespace {

constexpr std::uint8_t Unmarked = UnmarkedFore;
constexpr std::uint8_t MarkedBack = pc::White;
constexpr unsigned MarkDelayMs = 15;

}  // namespace

void PlayTurn(std::uint8_t Player) {
  TurnState turn;
  turn.Player = Player;
  turn.CalledNumber = ReadMove(Player);
  MarkNumber(turn);
  SetColours(Unmarked, pc::Black);
  ClaimBoards();
  TallyBoards(turn);
  if (turn.BoardsDecided == 12) GameOver = true;
}

// Every open board is redrawn after each of its cells, so the painting
// sweeps visibly over the boards at the same pace on any machine.
void MarkNumber(const TurnState& turn) {
  for (std::uint8_t n = 1; n <= 12; ++n) {
    if (Boards[n].State != StateOpen) continue;
    for (int k = 1; k <= 9; ++k) {
      Cell& cell = Boards[n].Cells[k];
      if (cell.Number == turn.CalledNumber) {
        cell.Fore = CurrentColour;
        cell.Back = MarkedBack;
      }
      DrawBoard(n);
      Delay(MarkDelayMs);
    }
  }
}

void ClaimBoards() {
  for (int n = 1; n <= 12; ++n) {
    Board& board = Boards[n];
    if (board.State != StateOpen) continue;
    // The lines are tested on a copy, so every line is tested whatever an
    // earlier one found.
    std::array<std::uint8_t, 10> F{};
    for (int k = 1; k <= 9; ++k) F[k] = board.Cells[k].Fore;
    board.State = ClaimedState(F);
  }

  // Board n always has its own place in its owner's list.
  for (int n = 1; n <= 12; ++n) {
    for (const ColourRow& owner : WinnerRows) {
      if (Boards[n].State != owner.Colour) continue;
      SetColours(owner.Colour, MarkedBack);
      MoveCursor(WonListColumn(n), owner.Row);
      WriteNumber(n);
    }
  }
  SetColours(Unmarked, pc::Black);
}

void TallyBoards(TurnState& turn) {
  BoardsWon.fill(0);
  // A board won by player p counts for BoardsWon[p - 1]; any other decided
  // board for nobody, BoardsWon[3].
  for (int n = 1; n <= 12; ++n) {
    const std::uint8_t state = Boards[n].State;
    if (state == StateOpen) continue;
    const auto owner = std::find(PlayerColours.begin() + 1, PlayerColours.end(), state);
    ++BoardsWon[owner != PlayerColours.end() ? owner - PlayerColours.begin() - 1 : 3];
  }

  for (std::size_t i = 0; i < WinnerRows.size(); ++i) {
    SetColours(WinnerRows[i].Colour, MarkedBack);
    MoveCursor(TotalColumn, WinnerRows[i].Row);
    WriteNumber(BoardsWon[i], TotalWidth);
  }
  SetColours(Unmarked, pc::Black);

  turn.BoardsDecided = static_cast<std::uint8_t>(BoardsWon[0] + BoardsWon[1] + BoardsWon[2] + BoardsWon[3]);
}
