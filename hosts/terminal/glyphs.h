// Code page 437 characters as the terminal shows them: the Unicode glyph of
// each of the 256 codes, and for terminals without UTF-8 an ASCII stand-in
// or a character of the terminal's line-drawing set.
#pragma once

#include <cstdint>
#include <optional>

namespace pc::terminal {

// The Unicode character code page 437 shows for code (0 and 32 both blank).
char32_t UnicodeOf(std::uint8_t code);

// The code page 437 character a typed Unicode character stands for. Only
// printable characters count: the glyphs of the control codes 1..31 and
// 127 are not typed as those codes.
std::optional<std::uint8_t> Cp437Of(char32_t ch);

// How a code is drawn where the terminal has no UTF-8: acs is the VT100
// line-drawing character (0 if none fits), ascii the plain stand-in.
struct NarrowGlyph {
  char ascii;
  char acs;
};
NarrowGlyph NarrowOf(std::uint8_t code);

}  // namespace pc::terminal
