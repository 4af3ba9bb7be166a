// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The screen as text, and where the game waits by what the screen shows.
#pragma once

#include <string>

#include "pc/snapshot.h"

namespace narrator {

// Row row (0-based) as UTF-8 text, without its trailing blanks.
std::string RowText(const pc::ScreenSnapshot& screen, int row);

// Where the program waits, by what the screen shows.
enum class Stop { Names, MovePrompt, Winner, PlayAgain, Elsewhere };
Stop StopOf(const pc::ScreenSnapshot& screen);

}  // namespace narrator
