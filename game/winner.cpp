// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "game/winner.h"

#include <cstdint>
#include <string>

#include "game/boards.h"
#include "game/text.h"
#include "game/turn.h"
#include "pc/types.h"
#include "players/names.h"
#include "screen/console.h"
#include "screen/screenutil.h"

void ShowPlayerNames() {
  // Through the console alone, so the remembered colours stay as they are.
  SetBackground(pc::White);
  for (int player = 1; player <= 3; ++player) {
    MoveCursor(NamesColumn, NamesRow + player);
    SetTextColour(PlayerColours[player]);
    WriteText(PlayerNames[player]);
  }
}

void AnnounceWinner() {
  // Only a count strictly above both others wins; a shared highest count is a tie.
  std::uint8_t winner = 0;
  if (BoardsWon[0] > BoardsWon[1] && BoardsWon[0] > BoardsWon[2])
    winner = 1;
  else if (BoardsWon[1] > BoardsWon[0] && BoardsWon[1] > BoardsWon[2])
    winner = 4;
  else if (BoardsWon[2] > BoardsWon[0] && BoardsWon[2] > BoardsWon[1])
    winner = 2;

  std::string result(TieText);
  for (int player = 1; player <= 3; ++player)
    if (winner == PlayerColours[player]) result = PlayerNames[player];
  TrimRight(result);

  MoveCursor(WinnerPosition.Column, WinnerPosition.Row);
  DeleteLine();  // the last turn prompt goes
  WriteText(WinnerText);
  SetColours(static_cast<std::uint8_t>(winner + 128), pc::White);  // blinking
  WriteText(result);
  SetColours(pc::Cyan, pc::Black);
  WriteChar('!');
  FlushKeys();  // keys typed during the last turn do not dismiss the result
  WaitKey();
}
