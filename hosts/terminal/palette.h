// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// Cell attributes as terminal styles: the 16 CGA colours on 256-, 16- and
// 8-colour terminals, and styles alone where the terminal shows no colour.
#pragma once

#include <cstdint>

#include "hosts/adapter/colours.h"

namespace hosts::terminal {

using hosts::CgaColours;
using hosts::Rgb;

// The xterm palette entry (16..255) nearest to colour, and its RGB.
int NearestXterm256(Rgb colour);
Rgb Xterm256Rgb(int index);

// How a terminal shows colour attributes. Without colours there are two
// looks: Colourless tells the game's players, pop-ups and painted cells
// apart with reverse, bold, underline and dim; Monochrome is the
// monochrome adapter's own look, where only underline and bright show.
enum class ColourDepth { Monochrome, Colourless, Eight, Sixteen, Xterm256 };

// What the terminal is asked for to show one attribute. Colours are
// terminal colour numbers, -1 for the terminal's own default.
struct CellStyle {
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  bool invisible = false;  // the glyph is not shown, only the background
  bool blinks = false;     // attribute bit 7: the glyph comes and goes
  bool dim = false;
  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

CellStyle StyleOf(std::uint8_t attribute, ColourDepth depth);

}  // namespace hosts::terminal
