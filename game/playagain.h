// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The question after every game: play again with the same players?
#pragma once

#include "screen/popup.h"

#include <string_view>

#include "game/boards.h"

// The question's pop-up, by its corners on the screen, and the question at column 3 of its first row.
inline constexpr ScreenPosition PlayAgainTopLeft{13, 7};
inline constexpr ScreenPosition PlayAgainBottomRight{54, 8};
inline constexpr int PlayAgainColumn = 3;
inline constexpr std::string_view PlayAgainQuestion = " Play again (same players)? ";

extern bool PlayAgain;  // false once the answer was N
extern PopupSave PlayAgainSave;

void AskPlayAgain();
