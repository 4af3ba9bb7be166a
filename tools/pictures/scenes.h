// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The scripted games the README's pictures are taken from: the screens at
// the moments shown, and one turn's marking sweep as it ran.
#pragma once

#include <vector>

#include "pc/snapshot.h"

namespace pictures {

// A screen and the machine time it came up at.
struct Moment {
  pc::ScreenSnapshot screen;
  double ms = 0;
};

struct Scenes {
  pc::ScreenSnapshot names;   // the start screen with the name pop-up, a name being typed
  pc::ScreenSnapshot game;    // a game in progress, boards won by both players
  pc::ScreenSnapshot winner;  // the winner line
  // One turn from its prompt with the number typed to the next prompt:
  // the prompt first, then the screen each of the turn's delays showed
  // until the moment it ended, then the next prompt.
  std::vector<Moment> sweep;
  // The screen position (1-based) of cell 1 of the board the icon shows.
  int iconColumn = 0;
  int iconRow = 0;
};

Scenes PlayScenes();

}  // namespace pictures
