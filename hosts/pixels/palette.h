// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The sixteen colours the pixel hosts show: the colour adapter's own, or a
// set for colour-blind players. In the adapter's, players 2 and 3 (red and
// green) differ only by the pair that red-green blindness confuses; the
// colour-blind set changes the players' three colours alone (1, 4 and 2),
// everywhere they appear, so that each player's marks, name and label
// keep one colour, apart from the other players' and from unmarked cells
// (cyan, 3) under protanopia, deuteranopia and tritanopia alike.
#pragma once

#include <array>

#include "hosts/adapter/colours.h"

namespace hosts::pixels {

using Palette = std::array<Rgb, 16>;

inline constexpr Palette AdapterColours = {
    CgaColours[0],  CgaColours[1],  CgaColours[2],  CgaColours[3],  CgaColours[4],  CgaColours[5],
    CgaColours[6],  CgaColours[7],  CgaColours[8],  CgaColours[9],  CgaColours[10], CgaColours[11],
    CgaColours[12], CgaColours[13], CgaColours[14], CgaColours[15],
};

inline constexpr Rgb ColourBlindBlue{0x00, 0x40, 0xFF};   // player 1
inline constexpr Rgb ColourBlindRed{0xAA, 0x40, 0x00};    // player 2: a rust that no dichromat takes for the teal
inline constexpr Rgb ColourBlindGreen{0x00, 0x40, 0x40};  // player 3: a dark teal

inline constexpr Palette ColourBlindColours = [] {
  Palette colours = AdapterColours;
  colours[1] = ColourBlindBlue;
  colours[4] = ColourBlindRed;
  colours[2] = ColourBlindGreen;
  return colours;
}();

constexpr const Palette& PaletteOf(bool colourBlind) { return colourBlind ? ColourBlindColours : AdapterColours; }

}  // namespace hosts::pixels
