// The pixel renderer: a fixture screen drawn cell for cell as the adapters
// drew it, boxes that join, the blink's clock, and the cells it redraws.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/pixels/pixels.h"

namespace {

using pc::Rgb;
using pc::pixels::BlinkPhase;
using pc::pixels::CellPos;
using pc::pixels::Image;
using pc::pixels::Renderer;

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

void ExpectCell(const Image& image, const Expected& cell, int row, const std::string& what) {
  const auto& glyph = pc::pixels::Glyph(cell.code);
  for (int y = 0; y < 16; ++y) {
    const bool solid = std::find(cell.solidRows.begin(), cell.solidRows.end(), y) != cell.solidRows.end();
    for (int x = 0; x < 8; ++x) {
      const bool lit = cell.glyphShown && (glyph[static_cast<std::size_t>(y)] & (0x80 >> x)) != 0;
      const Rgb expected = solid ? cell.solid : lit ? cell.fore : cell.back;
      ASSERT_EQ(image.At(cell.column * 8 + x, row * 16 + y), expected)
          << what << ": cell " << cell.column << " pixel " << x << "," << y;
    }
  }
}

struct Fixture {
  std::string what;
  std::uint8_t mode;
  BlinkPhase phase;
  int cursorColumn;  // -1: no cursor
  std::uint8_t cursorStart, cursorEnd;
  std::vector<Expected> cells;
};

TEST(PixelRenderer, FixtureFrameCellForCell) {
  const BlinkPhase shown{true, true}, hidden{false, false};
  const std::vector<int> none;
  const std::vector<Fixture> fixtures = {
      {"colour, shown half, underline cursor",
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
       3,
       shown,
       1,
       0,
       7,
       {
           {1, 'g', 0x1E, true, Yellow, Blue, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, Yellow},
       }},
      {"colour, cursor hidden by its shape",
       3,
       shown,
       1,
       0x20,
       7,
       {
           {1, 'g', 0x1E, true, Yellow, Blue, none, {}},
       }},
      {"monochrome",
       7,
       shown,
       6,
       12,
       13,
       {
           {0, 'A', 0x07, true, Phosphor, Black, none, {}},
           {1, 'A', 0x0F, true, BrightPhosphor, Black, none, {}},
           {2, 'A', 0x01, true, Phosphor, Black, {14, 15}, Phosphor},  // underline on the last line of 14
           {3, 'A', 0x70, true, Black, Phosphor, none, {}},            // inverse
           {4, 'A', 0x00, false, Black, Black, none, {}},              // invisible
           {5, 'A', 0x88, false, Black, Black, none, {}},
           {6, 'A', 0x07, true, Phosphor, Black, {13, 14, 15}, Phosphor},  // cursor lines 12-13 of 14
           {7, 'A', 0x81, true, Phosphor, Black, {14, 15}, Phosphor},
       }},
      {"monochrome, hidden half",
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
    screen.cursorColumn = fixture.cursorColumn;
    screen.cursorRow = 3;
    screen.cursorStart = fixture.cursorStart;
    screen.cursorEnd = fixture.cursorEnd;
    screen.cursorVisible = (fixture.cursorStart & 0x20) == 0;
    const Image image = pc::pixels::RenderScreen(screen, fixture.phase);
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 400);
    for (const Expected& cell : fixture.cells) ExpectCell(image, cell, 3, fixture.what);
  }
}

// The cursor's lines scaled from the adapter's cell to 16 rows, wrapping
// when the start lies below the end.
TEST(PixelRenderer, CursorShapes) {
  struct Case {
    std::uint8_t mode, start, end;
    std::uint16_t rows;  // bit n: pixel row n
  };
  const Case cases[] = {
      {3, 6, 7, 0xF000},   {3, 0, 7, 0xFFFF},  {3, 0, 0, 0x0003},
      {3, 7, 1, 0xC00F},   {3, 9, 12, 0x0000},  // below the cell: nothing
      {7, 12, 13, 0xE000}, {7, 0, 13, 0xFFFF}, {7, 0, 0, 0x0001},
  };
  for (const Case& c : cases) {
    pc::ScreenSnapshot screen = Blank(c.mode);
    screen.cursorVisible = true;
    screen.cursorStart = c.start;
    screen.cursorEnd = c.end;
    const Image image = pc::pixels::RenderScreen(screen);
    std::uint16_t rows = 0;
    for (int y = 0; y < 16; ++y)
      if (image.At(3, y) != Black) rows = static_cast<std::uint16_t>(rows | 1u << y);
    EXPECT_EQ(rows, c.rows) << "mode " << int{c.mode} << " lines " << int{c.start} << "-" << int{c.end};
  }
}

// A double-lined box: wherever a line leaves a cell, the neighbour's line
// goes on at the same rows (or columns), with no gap between.
TEST(PixelRenderer, BoxLinesJoinAcrossCells) {
  const std::uint8_t box[3][4] = {{0xC9, 0xCD, 0xCD, 0xBB}, {0xBA, ' ', ' ', 0xBA}, {0xC8, 0xCD, 0xCD, 0xBC}};
  pc::ScreenSnapshot screen = Blank();
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column) Put(screen, 10 + column, 5 + row, box[row][column], 0x07);
  const Image image = pc::pixels::RenderScreen(screen);
  auto lit = [&](int x, int y) { return image.At(x, y) != Black; };
  // Along the top and bottom rows, the last column of a cell against the first of the next.
  for (const int row : {5, 7})
    for (int column = 10; column < 13; ++column) {
      int strokes = 0;
      for (int y = row * 16; y < row * 16 + 16; ++y) {
        EXPECT_EQ(lit(column * 8 + 7, y), lit(column * 8 + 8, y))
            << "cells " << column << "," << row << " pixel row " << y;
        strokes += lit(column * 8 + 7, y) && !lit(column * 8 + 7, y - 1);
      }
      EXPECT_EQ(strokes, 2) << "a double line between cells " << column << " and " << column + 1 << " of row " << row;
    }
  // Down the left and right columns, the last row of a cell against the first of the one below.
  for (const int column : {10, 13})
    for (int row = 5; row < 7; ++row) {
      int strokes = 0;
      for (int x = column * 8; x < column * 8 + 8; ++x) {
        EXPECT_EQ(lit(x, row * 16 + 15), lit(x, row * 16 + 16)) << "cells " << column << "," << row << " pixel " << x;
        strokes += lit(x, row * 16 + 15) && !lit(x - 1, row * 16 + 15);
      }
      EXPECT_EQ(strokes, 2) << "a double line between rows " << row << " and " << row + 1 << " of column " << column;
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
    EXPECT_EQ(renderer.image(), pc::pixels::RenderScreen(next, c.phase)) << c.what;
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
  EXPECT_EQ(renderer.Render(mono, shown).bounds, (pc::pixels::Rect{24, 32, 68 * 8, 19 * 16}));
  EXPECT_TRUE(renderer.Render(mono, shown).bounds.Empty());
}

}  // namespace
