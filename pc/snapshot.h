// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The displayed screen as one value: what every host draws from, whether it
// draws into a terminal, a window, a page or a picture.
#pragma once

#include <array>
#include <cstdint>

#include "pc/types.h"

namespace pc {

struct ScreenSnapshot {
  std::array<std::uint8_t, ScreenBytes> cells{};  // character, attribute; row by row
  int cursorColumn = 0;                           // 0-based hardware cursor
  int cursorRow = 0;
  std::uint8_t cursorStart = 6;  // scan lines of the cursor shape, as set
  std::uint8_t cursorEnd = 7;
  bool cursorVisible = true;  // the shape does not hide it and it is on the screen
  std::uint8_t videoMode = 3;

  bool Monochrome() const { return videoMode == MonochromeMode; }
  std::uint8_t CharAt(int column, int row) const { return cells[CellOffset(column, row)]; }
  std::uint8_t AttrAt(int column, int row) const { return cells[CellOffset(column, row) + 1]; }
  friend bool operator==(const ScreenSnapshot&, const ScreenSnapshot&) = default;
};

// Whether a character code draws anything at all: NUL, blank and 255 leave
// only the background, so blinking or hiding them changes nothing.
constexpr bool ShowsGlyph(std::uint8_t code) { return code != 0 && code != ' ' && code != 0xFF; }

}  // namespace pc
