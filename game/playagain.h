// The question after every game: play again with the same players?
#pragma once

#include "screen/popup.h"

extern bool PlayAgain;  // false once the answer was N
extern PopupSave PlayAgainSave;

void AskPlayAgain();
