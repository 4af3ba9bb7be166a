// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// Code page 437 characters for terminals without UTF-8: an ASCII stand-in
// or a character of the terminal's line-drawing set. (With UTF-8 a code is
// its Unicode glyph, hosts/text/codepage437.h.)
#pragma once

#include <cstdint>

namespace hosts::terminal {

// How a code is drawn where the terminal has no UTF-8: acs is the VT100
// line-drawing character (0 if none fits), ascii the plain stand-in.
struct NarrowGlyph {
  char ascii;
  char acs;
};
NarrowGlyph NarrowOf(std::uint8_t code);

}  // namespace hosts::terminal
