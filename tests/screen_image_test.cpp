// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The playing field as DrawScreenImage leaves it, cell by cell.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/headless/headless.h"
#include "pc/machine.h"
#include "pc/pc.h"
#include "screen/console.h"
#include "screen/screenutil.h"
#include "screen/video.h"
#include "support.h"

namespace {

// The field after DrawScreenImage, VersionText included, as it looks.
constexpr std::u8string_view ExpectedText[24] = {
    u8"                               Veln - Vers 1.0           Pemal Software Services",  // 1
    u8"          1           2           3           4           5           6         ",  // 2
    u8"     ┌──┬──┬──┐  ┌──┬──┬──┐  ┌──┬──┬──┐  ┌──┬──┬──┐  ┌──┬──┬──┐  ┌──┬──┬──┐     ",  // 3
    u8"     │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │     ",  // 4
    u8"     ├──┼──┼──┤  ├──┼──┼──┤  ├──┼──┼──┤  ├──┼──┼──┤  ├──┼──┼──┤  ├──┼──┼──┤     ",  // 5
    u8"     │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │     ",  // 6
    u8"     ├──┼──┼──┤  ├──┼──┼──┤  ├──┼──┼──┤  ├──┼──┼──┤  ├──┼──┼──┤  ├──┼──┼──┤     ",  // 7
    u8"     │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │     ",  // 8
    u8"     └──┴──┴──┘  └──┴──┴──┘  └──┴──┴──┘  └──┴──┴──┘  └──┴──┴──┘  └──┴──┴──┘     ",  // 9
    u8"          7           8           9          10          11          12         ",  // 10
    u8"     ┌──┬──┬──┐  ┌──┬──┬──┐  ┌──┬──┬──┐  ┌──┬──┬──┐  ┌──┬──┬──┐  ┌──┬──┬──┐     ",  // 11
    u8"     │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │     ",  // 12
    u8"     ├──┼──┼──┤  ├──┼──┼──┤  ├──┼──┼──┤  ├──┼──┼──┤  ├──┼──┼──┤  ├──┼──┼──┤     ",  // 13
    u8"     │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │     ",  // 14
    u8"     ├──┼──┼──┤  ├──┼──┼──┤  ├──┼──┼──┤  ├──┼──┼──┤  ├──┼──┼──┤  ├──┼──┼──┤     ",  // 15
    u8"     │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │  │     ",  // 16
    u8"     └──┴──┴──┘  └──┴──┴──┘  └──┴──┴──┘  └──┴──┴──┘  └──┴──┴──┘  └──┴──┴──┘     ",  // 17
    u8"            Name                 <--------- Boards won ----------->  Total      ",  // 18
    u8" Player 1:                                                                      ",  // 19
    u8" Player 2:                                                                      ",  // 20
    u8" Player 3:                                                                      ",  // 21
    u8"                                                                                ",  // 22
    u8"                                                                                ",  // 23
    u8"                                                                                ",  // 24
};

// Code page 437 codes of the box characters drawn above.
struct Glyph {
  // UTF-8 as the table above spells it, three bytes for a box character, against the single byte
  // that stands in screen memory.
  std::u8string_view shown;
  std::uint8_t code;
};
// None of these is the beginning of another, so their order does not matter to Codes.
constexpr Glyph BoxGlyphs[] = {
    {u8"┌", 0xDA}, {u8"─", 0xC4}, {u8"┬", 0xC2}, {u8"┐", 0xBF}, {u8"│", 0xB3}, {u8"├", 0xC3},
    {u8"┼", 0xC5}, {u8"┤", 0xB4}, {u8"└", 0xC0}, {u8"┴", 0xC1}, {u8"┘", 0xD9},
};

// Attributes of the same cells, one letter each.
constexpr std::string_view ExpectedAttributes[24] = {
    "bbbbbbbbbbbbb##########YY######YYYYYb#mmmmmmmmbbbb##b##Ybbbbbbbbbbbbbbbbbbbbbbbb",  // 1
    ".........................................#.................................#####",  // 2
    "............................#...........#..................................#####",  // 3
    "............................#...........#..................................#####",  // 4
    "............................#...........#..................................#####",  // 5
    "............................#...........#..................................#####",  // 6
    "............................#...........#..................................#####",  // 7
    "............................#...........#..................................#####",  // 8
    "...##..........##..........##..........##..........##..........##..........#####",  // 9
    "...........................................................................#####",  // 10
    "...........................................................................#####",  // 11
    "...........................................................................#####",  // 12
    "...........................................................................#####",  // 13
    "...........................................................................#####",  // 14
    "...........................................................................#####",  // 15
    "...........................................................................#####",  // 16
    "...##..........##..........##..........##..........##..........##..........#####",  // 17
    "................##############.............................................#####",  // 18
    ".BBBBBBBBB.####################################...........................######",  // 19
    ".RRRRRRRRR................................................................######",  // 20
    ".GGGGGGGGG......................................................................",  // 21
    "################################################################################",  // 22
    "################################################################################",  // 23
    "################################################################################",  // 24
};

// The low four bits of an attribute are the foreground and the high ones the background: 0x2B is
// colour 11, light cyan, on colour 2, green. Letters keep the table at one character a cell, so
// that it lines up with the text.
std::uint8_t AttributeOf(char letter) {
  switch (letter) {
    case '.': return 0x07;  // light grey on black
    case '#': return 0x0F;  // white on black
    case 'Y': return 0x0E;  // yellow on black
    case 'b': return 0x06;  // brown on black
    case 'm': return 0x05;  // magenta on black
    case 'B': return 0x17;  // light grey on blue
    case 'R': return 0x47;  // light grey on red
    case 'G': return 0x2B;  // light cyan on green
    // An unknown letter is a mistake in the table. It fails the test by itself, and 0xFF is none
    // of the attributes listed here, so it cannot pass for one of them.
    default: ADD_FAILURE() << "no attribute for '" << letter << "'"; return 0xFF;
  }
}

// Turns a row of the expected text into one code per cell. A box character gives its code page 437
// code and moves on by three bytes; a byte that starts none of them stands for itself. So "├──",
// nine bytes long, becomes C3 C4 C4.
std::vector<std::uint8_t> Codes(std::u8string_view row) {
  std::vector<std::uint8_t> codes;
  while (!row.empty()) {
    std::size_t length = 1;
    std::uint8_t code = static_cast<std::uint8_t>(row.front());
    // The loop needs no break, since at most one glyph can match. A character outside ASCII that
    // is missing from BoxGlyphs would come out as several codes and make the row longer than 80,
    // which the caller checks.
    for (const Glyph& glyph : BoxGlyphs)
      if (row.starts_with(glyph.shown)) {
        length = glyph.shown.size();
        code = glyph.code;
      }
    codes.push_back(code);
    row.remove_prefix(length);
  }
  return codes;
}

// What the program saw right after DrawScreenImage.
struct AfterDraw {
  // Taken while the program is still running, so that nothing done at its end can alter the
  // cursor, the attribute or the remembered colours.
  std::uint8_t attribute = 0;
  int column = 0;
  int row = 0;
  std::uint8_t fore = 0;
  std::uint8_t back = 0;
};

// Shared by the tests below: one looks only at the screen left on the host and drops the result,
// the other looks at the values returned. The host must be a fresh one, because the tests also
// check cells that the drawing leaves alone.
AfterDraw DrawAfterSetColours(hosts::HeadlessPc& host) {
  AfterDraw after;
  testing_support::RunOn(host, [&after] {
    DetectVideo();
    // An unusual pair, set before the drawing so that a change to the remembered colours would
    // show. 129 does not fit into the four bits of a foreground, so finding it again also shows
    // that the whole value is kept.
    SetColours(129, 15);
    DrawScreenImage(1);
    after = {TextAttribute(), CursorColumn(), CursorRow(), RememberedFore, RememberedBack};
  });
  return after;
}

// A BSAVE file starts with the byte FD, then segment, offset and length, two bytes each with the
// low one first. The length here is 0F00, or 3840 bytes: 24 rows of 80 cells at two bytes a cell.
TEST(ScreenImage, IsInBsaveLayout) {
  const std::array<std::uint8_t, 7> header = {0xFD, 0x00, 0xB0, 0x00, 0x00, 0x00, 0x0F};
  for (std::size_t i = 0; i < header.size(); ++i) EXPECT_EQ(BoardScreen[i], header[i]) << "header byte " << i;
  // Counting from the end checks the tail without fixing the size of the whole array.
  const std::size_t end = BoardScreen.size();
  EXPECT_EQ(BoardScreen[end - 3], 0x0F);
  EXPECT_EQ(BoardScreen[end - 2], 0x00);
  EXPECT_EQ(BoardScreen[end - 1], 0x00);
}

struct Adapter {
  const char* name;
  std::uint8_t videoMode;
  std::uint16_t shown;  // the segment the image must land in
  // The segment that the drawing must not touch.
  std::uint16_t other;
};

// The header names segment 0xB000; the image goes to the adapter's segment.
constexpr Adapter Adapters[] = {
    {"colour", 3, pc::ColourSegment, pc::MonoSegment},
    {"monochrome", 7, pc::MonoSegment, pc::ColourSegment},
};

TEST(ScreenImage, FillsEveryCellOfTheField) {
  for (const Adapter& adapter : Adapters) {
    SCOPED_TRACE(adapter.name);
    // A new host for each adapter gives screen memory in its starting state, so nothing drawn for
    // one can hide a gap in the other.
    hosts::HeadlessPc host({.videoMode = adapter.videoMode});
    DrawAfterSetColours(host);
    // Stops the test at once if the wrong segment is displayed, as all the cell checks below would
    // then read the wrong memory.
    ASSERT_EQ(pc::Internals(host.machine()).DisplayedSegment(), adapter.shown);

    for (int row = 1; row <= 24; ++row) {
      const std::vector<std::uint8_t> codes = Codes(ExpectedText[row - 1]);
      // The width is asserted before the columns are indexed, so a mistyped row in the tables is
      // reported as such and never read past its end. It is the decoded row that must have 80
      // entries; the text itself is longer in bytes where it holds box characters.
      ASSERT_EQ(codes.size(), 80u) << "row " << row << " of the expected text";
      ASSERT_EQ(ExpectedAttributes[row - 1].size(), 80u) << "row " << row << " of the expected attributes";
      for (int column = 1; column <= 80; ++column) {
        // Screen positions count from 1 and the tables from 0, hence the - 1. EXPECT lets the loop
        // go on, so a failure lists all the wrong cells and the pattern can be seen.
        EXPECT_EQ(host.CharAt(column, row), codes[column - 1]) << "column " << column << ", row " << row;
        EXPECT_EQ(host.AttrAt(column, row), AttributeOf(ExpectedAttributes[row - 1][column - 1]))
            << "column " << column << ", row " << row;
      }
    }
    // The image ends with row 24. Row 25 is expected to hold zero in both bytes, not the blank of
    // 0x20 and 0x07 found in the other segment.
    for (int column = 1; column <= 80; ++column) {
      EXPECT_EQ(host.CharAt(column, 25), 0) << "column " << column << ", row 25";
      EXPECT_EQ(host.AttrAt(column, 25), 0) << "column " << column << ", row 25";
    }

    // The other segment keeps the blanks it booted with.
    const std::uint8_t* other = pc::Internals(host.machine()).Segment(adapter.other);
    // A cell is two bytes, the character at the even offset and its attribute after it, so the
    // loop goes by cells. ASSERT stops at the first wrong one, as a drawing in the wrong segment
    // would spoil thousands.
    for (std::size_t i = 0; i < pc::ScreenBytes; i += 2) {
      ASSERT_EQ(other[i], ' ') << "byte " << i;
      ASSERT_EQ(other[i + 1], 0x07) << "byte " << i + 1;
    }
  }
}

TEST(ScreenImage, LeavesVersionColoursAndRememberedPair) {
  for (const Adapter& adapter : Adapters) {
    SCOPED_TRACE(adapter.name);
    hosts::HeadlessPc host({.videoMode = adapter.videoMode});
    const AfterDraw after = DrawAfterSetColours(host);
    // Magenta on black, the colour of "Vers 1.0" in row 1. That text fills columns 39 to 46, so
    // the cursor rests in column 47, just behind it.
    EXPECT_EQ(after.attribute, 0x05);
    EXPECT_EQ(after.column, 47);
    EXPECT_EQ(after.row, 1);
    // The pair from SetColours is still remembered although the current attribute has changed, so
    // the two must be kept apart.
    EXPECT_EQ(after.fore, 129);
    EXPECT_EQ(after.back, 15);
    EXPECT_TRUE(host.machine().Snapshot().cursorVisible);
  }
}

}  // namespace
