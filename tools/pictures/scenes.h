// The scripted games the README's pictures are taken from: the screens at
// the moments shown, and one turn's marking sweep as it ran.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace pictures {

// The displayed screen as the machine held it (kept apart from the pixel
// side's snapshot type so that the game's headers stay out of that side).
struct Screen {
  std::array<std::uint8_t, 4000> cells{};
  int cursorColumn = 0;
  int cursorRow = 0;
  std::uint8_t cursorStart = 0;
  std::uint8_t cursorEnd = 0;
  bool cursorVisible = false;
  std::uint8_t videoMode = 3;
};

// A screen and the machine time it came up at.
struct Moment {
  Screen screen;
  double ms = 0;
};

struct Scenes {
  Screen names;   // the start screen with the name pop-up, a name being typed
  Screen game;    // a game in progress, boards won by both players
  Screen winner;  // the winner line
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
