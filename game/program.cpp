// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "game/program.h"

#include "exitreport/exitreport.h"
#include "game/playagain.h"
#include "game/round.h"
#include "players/names.h"
#include "screen/console.h"
#include "screen/screenutil.h"
#include "screen/video.h"

// Start-up and name entry run once, before the loop, so each further game reuses the names;
// StartUp blanks entries 1 to 3 first, and the loop ends when AskPlayAgain clears PlayAgain.
void StartUp() {
  InstallExitReport();
  SetBreakChecking(true);
  for (int player = 1; player <= 3; ++player) PlayerNames[player] = BlankName;
  DrawScreenImage(1);
}

void VelnMain() {
  InitConsole();
  DetectVideo();
  StartUp();
  EnterNames();
  do {
    PlayRound();
    AskPlayAgain();
  } while (PlayAgain);
  EndProgram(0);
}
