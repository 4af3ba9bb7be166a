// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "game/round.h"

#include <cstdint>

#include "game/boards.h"
#include "game/turn.h"
#include "game/winner.h"
#include "players/names.h"

void PlayRound() {
  ShowPlayerNames();
  DealBoards();
  for (std::uint8_t n = 1; n <= 12; ++n) DrawBoard(n);
  GameOver = false;

  // Player 1 always opens; the game stops right after the turn that
  // decides the twelfth board.
  do {
    PlayTurn(1);
    if (!GameOver && PlayerCount > 1) PlayTurn(2);
    if (!GameOver && PlayerCount == 3) PlayTurn(3);
  } while (!GameOver);

  AnnounceWinner();
}
