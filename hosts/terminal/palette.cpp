// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "hosts/terminal/palette.h"

#include <array>

#include "hosts/adapter/monochrome.h"
#include "hosts/adapter/styles.h"

namespace hosts::terminal {

namespace {

// The CGA's order is blue-green-red by bits; the terminal's is red-green-blue.
constexpr int AnsiOfCga[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// xterm's 6x6x6 cube levels.
constexpr std::uint8_t CubeLevels[6] = {0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};

// The squared distance is enough, since results are only compared with each other.
int Distance(Rgb a, Rgb b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

// The cube and the grey ramp are fixed in every xterm-like terminal; entries
// 0..15 are the user's theme and are not used for exact colours.
int Xterm256Of(int cga) {
  // Filled on the first call, so the search through 240 entries runs once for each CGA colour and
  // not for each style. The index must be 0..15, which the masks in StyleOf ensure.
  static const auto table = [] {
    std::array<int, 16> nearest{};
    for (int colour = 0; colour < 16; ++colour) nearest[colour] = NearestXterm256(CgaColours[colour]);
    return nearest;
  }();
  return table[cga];
}

}  // namespace

// Takes 16..255 only. From 232 on come the greys, 8 to 238 in steps of 10; below that the index is
// 16 + 36 * red + 6 * green + blue. Index 110 leaves 94, so the levels are 2, 3 and 4: 0x87, 0xAF,
// 0xD7.
Rgb Xterm256Rgb(int index) {
  if (index >= 232) {
    const auto level = static_cast<std::uint8_t>(8 + 10 * (index - 232));
    return {level, level, level};
  }
  const int cube = index - 16;
  return {CubeLevels[cube / 36], CubeLevels[cube / 6 % 6], CubeLevels[cube % 6]};
}

// The strict comparison keeps the lowest index when two entries are equally near.
int NearestXterm256(Rgb colour) {
  int best = 16;
  for (int index = 16; index < 256; ++index)
    if (Distance(Xterm256Rgb(index), colour) < Distance(Xterm256Rgb(best), colour)) best = index;
  return best;
}

namespace {

// Leaves blinks unset; StyleOf puts it back.
CellStyle ColourlessStyleOf(std::uint8_t attribute) {
  const ColourlessLook look = ColourlessLookOf(attribute);
  CellStyle style;
  style.invisible = look.invisible;
  style.reverse = look.reverse;
  style.bold = look.bold;
  style.underline = look.underline;
  style.dim = look.dim;
  return style;
}

}  // namespace

// Bit 7 is blink, so a background has only three bits. Attribute 0x9E blinks with foreground 14 on
// background 1: Sixteen gives 3 + 8 = 11 on 4, while Eight gives 3 on 4 and lets bold stand for
// the bright bit.
CellStyle StyleOf(std::uint8_t attribute, ColourDepth depth) {
  const int fore = attribute & 0x0F;
  const int back = (attribute >> 4) & 0x07;
  CellStyle style;
  style.blinks = (attribute & 0x80) != 0;
  switch (depth) {
    case ColourDepth::Xterm256:
      style.foreground = Xterm256Of(fore);
      style.background = Xterm256Of(back);
      break;
    case ColourDepth::Sixteen:
      style.foreground = AnsiOfCga[fore & 7] + (fore & 8);
      style.background = AnsiOfCga[back];
      break;
    case ColourDepth::Eight:
      style.foreground = AnsiOfCga[fore & 7];
      style.background = AnsiOfCga[back];
      style.bold = (fore & 8) != 0;
      break;
    case ColourDepth::Colourless: {
      const bool blinks = style.blinks;
      style = ColourlessStyleOf(attribute);
      style.blinks = blinks;
      break;
    }
    case ColourDepth::Monochrome: {
      // Fields are set one by one here, so blinks survives and both colours stay at -1.
      const MonochromeLook look = MonochromeLookOf(attribute);
      style.invisible = look.invisible;
      style.reverse = look.reverse;
      style.underline = look.underline;
      style.bold = look.bright;
      break;
    }
  }
  return style;
}

}  // namespace hosts::terminal
