// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// What a screen cell becomes on the terminal: its glyph, its colours, and
// the monochrome adapter's looks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "hosts/terminal/glyphs.h"
#include "hosts/terminal/palette.h"

namespace {

using namespace hosts::terminal;

TEST(TerminalGlyphs, NarrowFallbackIsPrintableAndDrawsLines) {
  for (int code = 0; code < 256; ++code) {
    const NarrowGlyph glyph = NarrowOf(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(glyph.ascii >= 0x20 && glyph.ascii < 0x7F) << code;
    if (code >= 0x20 && code < 0x7F) {
      EXPECT_EQ(glyph.ascii, code);
    }
  }
  const struct {
    std::uint8_t code;
    char acs, ascii;
  } lines[] = {{0xDA, 'l', '+'}, {0xC4, 'q', '-'}, {0xB3, 'x', '|'}, {0xC5, 'n', '+'}, {0xBC, 'j', '+'},
               {0xCD, 'q', '='}, {0xB1, 'a', '#'}, {0x01, 0, '@'},   {0x02, 0, '@'}};
  for (const auto& c : lines) {
    EXPECT_EQ(NarrowOf(c.code).acs, c.acs) << int(c.code);
    EXPECT_EQ(NarrowOf(c.code).ascii, c.ascii) << int(c.code);
  }
  EXPECT_EQ(NarrowOf('A').acs, 0);
}

TEST(TerminalPalette, CgaColoursOnThe256ColourPalette) {
  EXPECT_EQ(CgaColours[6], (Rgb{0xAA, 0x55, 0x00})) << "brown, not dark yellow";
  const struct {
    int cga, xterm;
  } cases[] = {{0, 16}, {1, 19}, {2, 34}, {4, 124}, {6, 130}, {7, 248}, {8, 240}, {9, 63}, {14, 227}, {15, 231}};
  for (const auto& c : cases) EXPECT_EQ(NearestXterm256(CgaColours[c.cga]), c.xterm) << c.cga;
  for (const Rgb& colour : CgaColours) {
    const Rgb near = Xterm256Rgb(NearestXterm256(colour));
    EXPECT_LE(std::abs(near.r - colour.r), 12);
    EXPECT_LE(std::abs(near.g - colour.g), 12);
    EXPECT_LE(std::abs(near.b - colour.b), 12);
  }
}

TEST(TerminalPalette, ColourAttributes) {
  const struct {
    std::uint8_t attribute;
    ColourDepth depth;
    CellStyle style;
  } cases[] = {
      // yellow on blue: bright foreground as bold on 8 colours, as 8..15 on 16
      {0x1E, ColourDepth::Eight, {3, 4, true}},
      {0x1E, ColourDepth::Sixteen, {11, 4}},
      {0x1E, ColourDepth::Xterm256, {227, 19}},
      {0x06, ColourDepth::Sixteen, {3, 0}},  // brown is the terminal's yellow slot
      {0x47, ColourDepth::Eight, {7, 1}},    // grey on red
      {0x2B, ColourDepth::Eight, {6, 2, true}},
      // bit 7 blinks and is no part of the background
      {0x8E, ColourDepth::Eight, {3, 0, true, false, false, false, true}},
      {0xF0, ColourDepth::Sixteen, {0, 7, false, false, false, false, true}},
  };
  for (const auto& c : cases) EXPECT_EQ(StyleOf(c.attribute, c.depth), c.style) << int(c.attribute);
}

TEST(TerminalPalette, MonochromeRules) {
  const struct {
    std::uint8_t attribute;
    bool bold, underline, reverse, invisible;
  } cases[] = {
      {0x07, false, false, false, false}, {0x0F, true, false, false, false}, {0x01, false, true, false, false},
      {0x09, true, true, false, false},   {0x70, false, false, true, false}, {0x78, true, false, true, false},
      {0x00, false, false, false, true},  {0x08, false, false, false, true}, {0x88, false, false, false, true},
      {0x17, false, false, false, false}, {0x0E, true, false, false, false},
  };
  for (const auto& c : cases) {
    const CellStyle style = StyleOf(c.attribute, ColourDepth::Monochrome);
    EXPECT_EQ(style.bold, c.bold) << int(c.attribute);
    EXPECT_EQ(style.underline, c.underline) << int(c.attribute);
    EXPECT_EQ(style.reverse, c.reverse) << int(c.attribute);
    EXPECT_EQ(style.invisible, c.invisible) << int(c.attribute);
    EXPECT_EQ(style.foreground, -1) << "no colours on a monochrome terminal";
  }
  EXPECT_TRUE(StyleOf(0xF0, ColourDepth::Monochrome).blinks);
}

// Without colours every part of the game still has a look of its own:
// the attributes are the ones the game paints each part with.
struct Look {
  bool reverse = false, bold = false, underline = false, dim = false, invisible = false, blinks = false;
  friend bool operator==(const Look&, const Look&) = default;
};

TEST(TerminalPalette, ColourlessTellsThePartsApart) {
  const auto lookOf = [](std::uint8_t attribute) {
    const CellStyle style = StyleOf(attribute, ColourDepth::Colourless);
    EXPECT_EQ(style.foreground, -1);
    EXPECT_EQ(style.background, -1);
    return Look{style.reverse, style.bold, style.underline, style.dim, style.invisible, style.blinks};
  };
  const struct {
    const char* part;
    std::uint8_t attribute;
    Look look;
  } cases[] = {
      {"unmarked cell, turn prompt", 0x03, {}},
      {"board frames, the field", 0x07, {}},
      {"bright patches, Dummy!", 0x0F, {.bold = true}},
      {"player 1's marks, won boards, name; the name fields", 0x71, {.reverse = true, .underline = true}},
      {"player 2's marks, won boards, name", 0x74, {.reverse = true, .bold = true}},
      {"player 3's marks, won boards, name", 0x72, {.reverse = true, .bold = true, .underline = true}},
      {"names pop-up", 0x20, {.reverse = true}},
      {"names pop-up's title", 0x4F, {.reverse = true, .bold = true}},
      {"play-again pop-up", 0x4E, {.reverse = true, .bold = true}},
      {"winner line, player 1", 0xF1, {.reverse = true, .underline = true, .blinks = true}},
      {"winner line, player 2", 0xF4, {.reverse = true, .bold = true, .blinks = true}},
      {"winner line, tie", 0xF0, {.reverse = true, .blinks = true}},
      {"erased Dummy!", 0x00, {.invisible = true}},
      {"dark grey", 0x08, {.dim = true}},
      {"blue on black", 0x01, {.underline = true}},
  };
  for (const auto& c : cases) EXPECT_EQ(lookOf(c.attribute), c.look) << c.part;

  // Unmarked cells and each player's marks are told apart from each other,
  // and so are the field, the names pop-up and its name fields.
  for (const auto& group : {std::vector<std::uint8_t>{0x03, 0x71, 0x74, 0x72}, {0x07, 0x20, 0x71}})
    for (std::size_t a = 0; a < group.size(); ++a)
      for (std::size_t b = a + 1; b < group.size(); ++b)
        EXPECT_FALSE(lookOf(group[a]) == lookOf(group[b])) << int(group[a]) << " and " << int(group[b]);

  // The monochrome adapter's own look stays as it was: players 2 and 3 as unmarked cells.
  EXPECT_EQ(StyleOf(0x74, ColourDepth::Monochrome), StyleOf(0x03, ColourDepth::Monochrome));
}

}  // namespace
