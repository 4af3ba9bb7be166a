// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The pixel renderer: a fixture screen drawn cell for cell as the adapters
// drew it in each look, boxes that join, the blink's clock, and the cells
// it redraws.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/pixels/font.h"
#include "hosts/pixels/palette.h"
#include "hosts/pixels/pixels.h"

namespace {

using hosts::Rgb;
using hosts::pixels::Appearance;
using hosts::pixels::BlinkPhase;
using hosts::pixels::CellPos;
using hosts::pixels::Image;
using hosts::pixels::Look;
using hosts::pixels::Renderer;

constexpr Rgb Black{0x00, 0x00, 0x00};
constexpr Rgb Blue{0x00, 0x00, 0xAA};
constexpr Rgb Green{0x00, 0xAA, 0x00};
constexpr Rgb Brown{0xAA, 0x55, 0x00};
constexpr Rgb LightGrey{0xAA, 0xAA, 0xAA};
constexpr Rgb Yellow{0xFF, 0xFF, 0x55};
constexpr Rgb White{0xFF, 0xFF, 0xFF};
constexpr Rgb Phosphor{0x00, 0xAA, 0x00};
constexpr Rgb BrightPhosphor{0x55, 0xFF, 0x55};

pc::ScreenSnapshot Blank(std::uint8_t mode = 3) {
  pc::ScreenSnapshot screen;
  for (std::size_t i = 0; i < pc::ScreenBytes; i += 2) {
    screen.cells[i] = ' ';
    screen.cells[i + 1] = 0x07;
  }
  screen.cursorVisible = false;
  screen.videoMode = mode;
  return screen;
}

void Put(pc::ScreenSnapshot& screen, int column, int row, std::uint8_t code, std::uint8_t attribute) {
  screen.cells[pc::CellOffset(column, row)] = code;
  screen.cells[pc::CellOffset(column, row) + 1] = attribute;
}

// What one cell must show: the glyph of code (or none) in fore on back,
// and the rows drawn solid in solid (underline, cursor).
struct Expected {
  int column;
  std::uint8_t code;
  std::uint8_t attribute;
  bool glyphShown;
  Rgb fore;
  Rgb back;
  std::vector<int> solidRows;
  Rgb solid;
};

// The font a look draws with, and the picture rows each font row takes.
struct LookFont {
  const hosts::pixels::Font& font;
  int repeat;
};

LookFont FontOf(Look look) {
  if (look == Look::Cga) return {hosts::pixels::CgaFont, 2};
  if (look == Look::Monochrome) return {hosts::pixels::MdaFont, 1};
  return {hosts::pixels::VgaFont, 1};
}

void ExpectCell(const Image& image, Look look, const Expected& cell, int row, const std::string& what) {
  const LookFont font = FontOf(look);
  const int width = font.font.width;
  const int height = font.font.height * font.repeat;
  const auto& glyph = font.font.glyphs[cell.code];
  for (int y = 0; y < height; ++y) {
    const bool solid = std::find(cell.solidRows.begin(), cell.solidRows.end(), y) != cell.solidRows.end();
    for (int x = 0; x < width; ++x) {
      const bool lit =
          cell.glyphShown && (glyph[static_cast<std::size_t>(y / font.repeat)] >> (width - 1 - x) & 1) != 0;
      const Rgb expected = solid ? cell.solid : lit ? cell.fore : cell.back;
      ASSERT_EQ(image.At(cell.column * width + x, row * height + y), expected)
          << what << ": cell " << cell.column << " pixel " << x << "," << y;
    }
  }
}

struct Fixture {
  std::string what;
  Appearance appearance;
  std::uint8_t mode;
  BlinkPhase phase;
  int cursorColumn;  // -1: no cursor
  std::uint8_t cursorStart, cursorEnd;
  std::vector<Expected> cells;
};

TEST(PixelRenderer, FixtureFrameCellForCell) {
  const BlinkPhase shown{true, true}, hidden{false, false};
  const std::vector<int> none;
  const Appearance colour{Look::Colour, false}, cga{Look::Cga, false}, mono{Look::Monochrome, false};
  const Appearance colourBlind{Look::Colour, true};
  constexpr Rgb BlindBlue = hosts::pixels::ColourBlindBlue, BlindRed = hosts::pixels::ColourBlindRed;
  constexpr Rgb BlindGreen = hosts::pixels::ColourBlindGreen;
  const std::vector<Fixture> fixtures = {
      {"colour, shown half, underline cursor",
       colour,
       3,
       shown,
       4,
       6,
       7,
       {
           {0, 'A', 0x0F, true, White, Black, none, {}},                 // bright foreground
           {1, 'g', 0x1E, true, Yellow, Blue, none, {}},                 // yellow on blue
           {2, 'B', 0xF1, true, Blue, LightGrey, none, {}},              // background 15 blinks as grey
           {3, 0xDB, 0x06, true, Brown, Black, none, {}},                // brown is AA5500
           {4, 'x', 0x02, true, Green, Black, {12, 13, 14, 15}, Green},  // cursor lines 6-7 of 8
       }},
      {"colour, hidden half",
       colour,
       3,
       hidden,
       4,
       6,
       7,
       {
           {0, 'A', 0x0F, true, White, Black, none, {}},
           {2, 'B', 0xF1, false, Blue, LightGrey, none, {}},  // the character is gone, its background stays
           {3, 0xDB, 0x86, false, Brown, Black, none, {}},
           {4, 'x', 0x02, true, Green, Black, none, {}},  // the cursor blinks off
       }},
      {"colour, block cursor",
       colour,
       3,
       shown,
       1,
       0,
       7,
       {
           {1, 'g', 0x1E, true, Yellow, Blue, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, Yellow},
       }},
      {"colour, cursor hidden by its shape",
       colour,
       3,
       shown,
       1,
       0x20,
       7,
       {
           {1, 'g', 0x1E, true, Yellow, Blue, none, {}},
       }},
      // The players' three colours change and nothing else: the marks
      // (numbers on grey), a label's background, the unmarked cyan.
      {"colour for colour-blind players",
       colourBlind,
       3,
       shown,
       -1,
       0x20,
       7,
       {
           {0, '1', 0xF1, true, BlindBlue, LightGrey, none, {}},
           {1, '2', 0xF4, true, BlindRed, LightGrey, none, {}},
           {2, '3', 0xF2, true, BlindGreen, LightGrey, none, {}},
           {3, 'P', 0x47, true, LightGrey, BlindRed, none, {}},
           {4, '9', 0x03, true, {0x00, 0xAA, 0xAA}, Black, none, {}},
           {5, 'A', 0x0E, true, Yellow, Black, none, {}},
           {6, 0xDB, 0x06, true, Brown, Black, none, {}},
       }},
      // The CGA's 8x8 font, each of its scan lines shown twice: the cursor's
      // lines 6-7 are picture rows 12-15.
      {"CGA, shown half",
       cga,
       3,
       shown,
       4,
       6,
       7,
       {
           {0, 'A', 0x0F, true, White, Black, none, {}},
           {1, 'g', 0x1E, true, Yellow, Blue, none, {}},
           {2, 0xC5, 0x07, true, LightGrey, Black, none, {}},
           {3, 'B', 0x81, true, Blue, Black, none, {}},
           {4, 'x', 0x02, true, Green, Black, {12, 13, 14, 15}, Green},
       }},
      {"CGA, hidden half",
       cga,
       3,
       hidden,
       4,
       6,
       7,
       {
           {3, 'B', 0x81, false, Blue, Black, none, {}},
           {4, 'x', 0x02, true, Green, Black, none, {}},
       }},
      // The monochrome adapter's 9x14 cells: the underline on its scan line
      // 13, the cursor on lines 12-13, each line one picture row.
      {"monochrome",
       mono,
       7,
       shown,
       6,
       12,
       13,
       {
           {0, 'A', 0x07, true, Phosphor, Black, none, {}},
           {1, 'A', 0x0F, true, BrightPhosphor, Black, none, {}},
           {2, 'A', 0x01, true, Phosphor, Black, {13}, Phosphor},  // underline
           {3, 'A', 0x70, true, Black, Phosphor, none, {}},        // inverse
           {4, 'A', 0x00, false, Black, Black, none, {}},          // invisible
           {5, 'A', 0x88, false, Black, Black, none, {}},
           {6, 'A', 0x07, true, Phosphor, Black, {12, 13}, Phosphor},  // cursor lines 12-13 of 14
           {7, 'A', 0x81, true, Phosphor, Black, {13}, Phosphor},
           {8, 0xC4, 0x07, true, Phosphor, Black, none, {}},  // a line reaches the 9th column
           {9, 0xDB, 0x70, true, Black, Phosphor, none, {}},
       }},
      {"monochrome, hidden half",
       mono,
       7,
       hidden,
       6,
       12,
       13,
       {
           {7, 'A', 0x81, false, Phosphor, Black, none, {}},  // blinking takes the underline too
           {6, 'A', 0x07, true, Phosphor, Black, none, {}},
       }},
  };
  for (const Fixture& fixture : fixtures) {
    pc::ScreenSnapshot screen = Blank(fixture.mode);
    for (const Expected& cell : fixture.cells) Put(screen, cell.column, 3, cell.code, cell.attribute);
    screen.cursorColumn = fixture.cursorColumn < 0 ? 0 : fixture.cursorColumn;
    screen.cursorRow = 3;
    screen.cursorStart = fixture.cursorStart;
    screen.cursorEnd = fixture.cursorEnd;
    screen.cursorVisible = (fixture.cursorStart & 0x20) == 0;
    const Image image = hosts::pixels::RenderScreen(screen, fixture.phase, fixture.appearance);
    const hosts::pixels::Geometry geometry = hosts::pixels::GeometryOf(fixture.appearance.look);
    ASSERT_EQ(image.width, geometry.width) << fixture.what;
    ASSERT_EQ(image.height, geometry.height) << fixture.what;
    for (const Expected& cell : fixture.cells) ExpectCell(image, fixture.appearance.look, cell, 3, fixture.what);
  }
}

TEST(PixelRenderer, LooksSizes) {
  using hosts::pixels::Geometry;
  EXPECT_EQ(hosts::pixels::GeometryOf(Look::Colour), (Geometry{8, 16, 640, 400, 480}));
  EXPECT_EQ(hosts::pixels::GeometryOf(Look::Cga), (Geometry{8, 16, 640, 400, 480})) << "640x200, each scan line twice";
  EXPECT_EQ(hosts::pixels::GeometryOf(Look::Monochrome), (Geometry{9, 14, 720, 350, 540}));
  EXPECT_EQ(hosts::pixels::RenderScreen(Blank(7)).width, 720) << "mode 7 on its own adapter";
  EXPECT_EQ(hosts::pixels::RenderScreen(Blank(3)).width, 640);
}

// The cursor's lines scaled from the adapter's cell to the look's rows,
// wrapping when the start lies below the end.
TEST(PixelRenderer, CursorShapes) {
  struct Case {
    Look look;
    std::uint8_t mode, start, end;
    std::uint16_t rows;  // bit n: pixel row n
  };
  const Case cases[] = {
      {Look::Colour, 3, 6, 7, 0xF000},       {Look::Colour, 3, 0, 7, 0xFFFF},      {Look::Colour, 3, 0, 0, 0x0003},
      {Look::Colour, 3, 7, 1, 0xC00F},       {Look::Colour, 3, 9, 12, 0x0000},  // below the cell: nothing
      {Look::Cga, 3, 6, 7, 0xF000},          {Look::Cga, 3, 0, 0, 0x0003},         {Look::Cga, 3, 7, 1, 0xC00F},
      {Look::Monochrome, 7, 12, 13, 0x3000}, {Look::Monochrome, 7, 0, 13, 0x3FFF}, {Look::Monochrome, 7, 0, 0, 0x0001},
      {Look::Monochrome, 7, 13, 1, 0x2003},
  };
  for (const Case& c : cases) {
    pc::ScreenSnapshot screen = Blank(c.mode);
    screen.cursorVisible = true;
    screen.cursorStart = c.start;
    screen.cursorEnd = c.end;
    const Image image = hosts::pixels::RenderScreen(screen, {}, {c.look, false});
    std::uint16_t rows = 0;
    for (int y = 0; y < hosts::pixels::GeometryOf(c.look).cellHeight; ++y)
      if (image.At(3, y) != Black) rows = static_cast<std::uint16_t>(rows | 1u << y);
    EXPECT_EQ(rows, c.rows) << "look " << int(c.look) << " lines " << int{c.start} << "-" << int{c.end};
  }
}

// Boxes of single and double lines: wherever a line leaves a cell, the
// neighbour's line goes on at the same rows (or columns), with no gap
// between, in every look (on the monochrome adapter through its 9th column).
TEST(PixelRenderer, BoxLinesJoinAcrossCells) {
  const std::uint8_t boxes[2][3][4] = {
      {{0xC9, 0xCD, 0xCB, 0xBB}, {0xCC, 0xCD, 0xCE, 0xB9}, {0xC8, 0xCD, 0xCA, 0xBC}},  // double
      {{0xDA, 0xC4, 0xC2, 0xBF}, {0xC3, 0xC4, 0xC5, 0xB4}, {0xC0, 0xC4, 0xC1, 0xD9}},  // single, as the boards
  };
  for (const Look look : {Look::Colour, Look::Cga, Look::Monochrome}) {
    for (int kind = 0; kind < 2; ++kind) {
      const int strokes = kind == 0 ? 2 : 1;
      pc::ScreenSnapshot screen = Blank(look == Look::Monochrome ? 7 : 3);
      for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column) Put(screen, 10 + column, 5 + row, boxes[kind][row][column], 0x07);
      const Image image = hosts::pixels::RenderScreen(screen, {}, {look, false});
      const hosts::pixels::Geometry cell = hosts::pixels::GeometryOf(look);
      const auto lit = [&](int x, int y) { return image.At(x, y) != Black; };
      const std::string what = "look " + std::to_string(int(look)) + (kind == 0 ? " double" : " single");
      // Along each row, the last column of a cell against the first of the next.
      for (int row = 5; row < 8; ++row)
        for (int column = 10; column < 13; ++column) {
          const int edge = (column + 1) * cell.cellWidth;
          int found = 0;
          for (int y = row * cell.cellHeight; y < (row + 1) * cell.cellHeight; ++y) {
            EXPECT_EQ(lit(edge - 1, y), lit(edge, y)) << what << " cells " << column << "," << row << " row " << y;
            found += lit(edge - 1, y) && !lit(edge - 1, y - 1);
          }
          EXPECT_EQ(found, strokes) << what << ": lines between cells " << column << " and " << column + 1;
        }
      // Down each column with vertical lines, the last row of a cell against the first of the one below.
      for (const int column : {10, 12, 13})
        for (int row = 5; row < 7; ++row) {
          const int edge = (row + 1) * cell.cellHeight;
          int found = 0;
          for (int x = column * cell.cellWidth; x < (column + 1) * cell.cellWidth; ++x) {
            EXPECT_EQ(lit(x, edge - 1), lit(x, edge)) << what << " cells " << column << "," << row << " pixel " << x;
            found += lit(x, edge - 1) && !lit(x - 1, edge - 1);
          }
          EXPECT_EQ(found, strokes) << what << ": lines between rows " << row << " and " << row + 1;
        }
    }
  }
}

pc::ScreenSnapshot Drawn(Renderer& renderer, const pc::ScreenSnapshot& screen, BlinkPhase phase) {
  renderer.Render(screen, phase);
  return screen;
}

// Each change redraws the cells it touches and no others, and leaves the
// image a fresh frame would draw.
TEST(PixelRenderer, RedrawsOnlyTheCellsThatChanged) {
  pc::ScreenSnapshot base = Blank();
  Put(base, 5, 1, 'B', 0x8E);  // blinks
  Put(base, 6, 1, ' ', 0x8E);  // blinks, but shows nothing
  Put(base, 40, 12, 'C', 0x1F);
  base.cursorVisible = true;
  base.cursorColumn = 2;
  base.cursorRow = 2;
  const BlinkPhase shown{true, true};
  struct Case {
    std::string what;
    void (*change)(pc::ScreenSnapshot&);
    BlinkPhase phase;
    std::vector<CellPos> cells;
  };
  const std::vector<Case> cases = {
      {"nothing", [](pc::ScreenSnapshot&) {}, shown, {}},
      {"two characters",
       [](pc::ScreenSnapshot& s) { Put(s, 3, 2, 'A', 0x07), Put(s, 70, 20, 'B', 0x07); },
       shown,
       {{3, 2}, {70, 20}}},
      {"an attribute", [](pc::ScreenSnapshot& s) { Put(s, 40, 12, 'C', 0x2F); }, shown, {{40, 12}}},
      {"a blank's colour on the same background", [](pc::ScreenSnapshot& s) { Put(s, 9, 9, ' ', 0x0A); }, shown, {}},
      {"the text's blink", [](pc::ScreenSnapshot&) {}, {false, true}, {{5, 1}}},
      {"the cursor's blink", [](pc::ScreenSnapshot&) {}, {true, false}, {{2, 2}}},
      {"the cursor moving",
       [](pc::ScreenSnapshot& s) { s.cursorColumn = 9, s.cursorRow = 0; },
       shown,
       {{9, 0}, {2, 2}}},
      {"the cursor's shape", [](pc::ScreenSnapshot& s) { s.cursorStart = 0; }, shown, {{2, 2}}},
      {"the cursor hidden", [](pc::ScreenSnapshot& s) { s.cursorVisible = false; }, shown, {{2, 2}}},
  };
  for (const Case& c : cases) {
    Renderer renderer;
    Drawn(renderer, base, shown);
    pc::ScreenSnapshot next = base;
    c.change(next);
    const auto& changes = renderer.Render(next, c.phase);
    EXPECT_EQ(changes.cells, c.cells) << c.what;
    EXPECT_EQ(renderer.image(), hosts::pixels::RenderScreen(next, c.phase)) << c.what;
  }

  Renderer renderer;
  EXPECT_EQ(renderer.Render(base, shown).cells.size(), 2000u) << "the first frame";
  pc::ScreenSnapshot mono = base;
  mono.videoMode = 7;
  EXPECT_EQ(renderer.Render(mono, shown).cells.size(), 2000u) << "a new video mode";
  renderer.Invalidate();
  EXPECT_EQ(renderer.Render(mono, shown).cells.size(), 2000u) << "after Invalidate";
  Put(mono, 3, 2, 'A', 0x07);
  Put(mono, 70, 20, 'B', 0x07);
  EXPECT_EQ(renderer.Render(mono, shown).bounds, (hosts::pixels::Rect{24, 32, 68 * 8, 19 * 16}));
  EXPECT_TRUE(renderer.Render(mono, shown).bounds.Empty());

  // A new look redraws every cell, in the new look's size.
  renderer.SetAppearance({Look::Monochrome, false});
  EXPECT_EQ(renderer.Render(mono, shown).cells.size(), 2000u) << "a new look";
  EXPECT_EQ(renderer.image(), hosts::pixels::RenderScreen(mono, shown)) << "mode 7 in its own look";
  Put(mono, 3, 2, 'B', 0x07);
  EXPECT_EQ(renderer.Render(mono, shown).bounds, (hosts::pixels::Rect{27, 28, 9, 14})) << "a 9x14 cell";
  renderer.SetAppearance({Look::Monochrome, true});
  EXPECT_EQ(renderer.Render(mono, shown).cells.size(), 2000u) << "new colours";
}

// The players' marks on the monochrome monitor: the adapter's own look
// shows only player 1's (underlined) apart from an unmarked cell; with
// the styles, an unmarked cell and each player's mark all look apart, as
// in a terminal without colours.
TEST(PixelRenderer, MonochromeStylesShowEveryPlayersMarks) {
  // A board's unmarked cell (cyan on black), then player 1's, 2's and 3's marks (blue, red, green on grey).
  const std::uint8_t attributes[] = {0x03, 0x71, 0x74, 0x72};
  pc::ScreenSnapshot screen = Blank(7);
  for (int i = 0; i < 4; ++i) {
    Put(screen, 10 + i * 4, 5, '1', attributes[i]);
    Put(screen, 11 + i * 4, 5, '7', attributes[i]);
  }
  const auto cells = [&](bool styles) {
    const Image image = hosts::pixels::RenderScreen(screen, {}, {Look::Monochrome, false, styles});
    std::vector<std::vector<Rgb>> shown;
    for (int i = 0; i < 4; ++i) {
      std::vector<Rgb> pixels;
      for (int column = 10 + i * 4; column <= 11 + i * 4; ++column) {
        const hosts::pixels::Rect rect = hosts::pixels::CellRect(Look::Monochrome, {column, 5});
        for (int y = rect.y; y < rect.y + rect.height; ++y)
          for (int x = rect.x; x < rect.x + rect.width; ++x) pixels.push_back(image.At(x, y));
      }
      shown.push_back(pixels);
    }
    return shown;
  };
  const auto own = cells(false);
  EXPECT_NE(own[1], own[0]) << "player 1's marks are underlined";
  EXPECT_EQ(own[2], own[0]) << "the adapter shows player 2's marks as unmarked cells";
  EXPECT_EQ(own[3], own[0]) << "the adapter shows player 3's marks as unmarked cells";
  const auto styled = cells(true);
  for (int a = 0; a < 4; ++a)
    for (int b = a + 1; b < 4; ++b) EXPECT_NE(styled[a], styled[b]) << "attributes " << a << " and " << b;
  EXPECT_EQ(styled[0], own[0]) << "unmarked cells are plain text";
  // Player 1's and 3's underline shows inside the reverse video, framed by
  // the phosphor's last line: the cell's first column, from the bottom up.
  const int height = hosts::pixels::GeometryOf(Look::Monochrome).cellHeight;
  const int width = hosts::pixels::GeometryOf(Look::Monochrome).cellWidth;
  const auto column = [&](int mark, int y) { return styled[static_cast<std::size_t>(mark)][y * width]; };
  for (const int mark : {1, 3}) {
    EXPECT_NE(column(mark, height - 1), Black) << "mark " << mark;
    EXPECT_EQ(column(mark, height - 2), Black) << "mark " << mark;
  }
  EXPECT_NE(column(2, height - 2), Black) << "player 2's marks have no underline";
  EXPECT_EQ(hosts::pixels::RenderScreen(Blank(3), {}, {Look::Colour, false, true}),
            hosts::pixels::RenderScreen(Blank(3), {}, {Look::Colour, false, false}))
      << "the styles belong to the monochrome look";
}

}  // namespace
