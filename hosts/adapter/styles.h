// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The game's colours as styles, for a screen that shows none: a background
// stands for a kind of place, a foreground on the grey of a painted cell
// for a player, as the colours do, so every part of the game keeps a look
// of its own. The terminal without colours shows these, and so does the
// pixel renderer's monochrome look with styles.
#pragma once

#include <cstdint>

namespace hosts {

struct ColourlessLook {
  bool invisible = false;  // black on black: nothing shows
  bool reverse = false;
  bool bold = false;
  bool underline = false;
  bool dim = false;
  friend bool operator==(const ColourlessLook&, const ColourlessLook&) = default;
};

namespace colourless {
struct Styles {
  bool reverse, bold, underline;
};
// By background: black the field; green, red the pop-ups and their titles; grey painted cells and names.
inline constexpr Styles OnBackground[8] = {
    {false, false, false}, {true, false, false}, {true, false, false}, {true, false, false},
    {true, true, false},   {true, false, false}, {true, false, false}, {true, false, false},
};
// On grey: player 1 blue, player 2 red, player 3 green; bright or not.
inline constexpr Styles OnGrey[8] = {
    {true, false, false}, {true, false, true},  {true, true, true},   {true, false, false},
    {true, true, false},  {true, false, false}, {true, false, false}, {true, false, false},
};
}  // namespace colourless

constexpr ColourlessLook ColourlessLookOf(std::uint8_t attribute) {
  const int fore = attribute & 0x0F;
  const int back = (attribute >> 4) & 0x07;
  const colourless::Styles styles = back == 7 ? colourless::OnGrey[fore & 7] : colourless::OnBackground[back];
  ColourlessLook look;
  look.reverse = styles.reverse;
  look.bold = styles.bold;
  look.underline = styles.underline;
  if (back == 0) {
    // On black as the monochrome adapter shows it, dark grey dim.
    look.invisible = fore == 0;
    look.dim = fore == 8;
    look.bold = fore > 8;
    look.underline = (fore & 7) == 1;
  }
  return look;
}

}  // namespace hosts
