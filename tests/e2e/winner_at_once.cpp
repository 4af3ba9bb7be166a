// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// winner_at_once: veln's winner announcement at once, on veln's own
// terminal set-up: the start-up screen, Ann against the computer with Ann
// ahead on boards, then the announcement, which keeps testing for a key
// until one comes. The tests of a terminal going away use it to reach that
// loop without playing a whole game first.
#include "game/program.h"
#include "game/turn.h"
#include "game/winner.h"
#include "players/names.h"
#include "programs/veln/in_terminal.h"
#include "screen/console.h"
#include "screen/video.h"

int main() {
  return RunInThisTerminal([] {
    InitConsole();
    DetectVideo();
    StartUp();
    PlayerNames[1] = "Ann";
    PlayerNames[2] = ComputerName;
    ComputerOpponent = true;
    BoardsWon = {2, 1, 0};
    ShowPlayerNames();
    AnnounceWinner();
  });
}
