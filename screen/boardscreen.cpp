// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// BoardScreen: the fixed parts of the playing field as a BSAVE image. The
// cells are composed at compile time from the tables below: first the
// attributes of the blank cells, then the board frames, then the texts.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "screen/screenutil.h"

namespace {

constexpr int Columns = 80;
constexpr int ImageRows = 24;
constexpr std::size_t HeaderBytes = 7;
constexpr std::size_t DataBytes = Columns * ImageRows * 2;  // 3840 = 0x0F00

constexpr std::array<std::uint8_t, HeaderBytes> Header = {
    0xFD,        // identification byte
    0x00, 0xB0,  // saved from segment 0xB000
    0x00, 0x00,  // at offset 0
    0x00, 0x0F,  // 0x0F00 bytes of data
};
constexpr std::array<std::uint8_t, 3> Trailer = {0x0F, 0x00, 0x00};

// Attributes of the blank cells; a later run overrides an earlier one.
struct AttributeRun {
  int firstRow, lastRow;
  int firstColumn, lastColumn;
  std::uint8_t attribute;
};

constexpr AttributeRun BlankAttributes[] = {
    // Row 1, the title row.
    {1, 1, 1, 13, 0x06},
    {1, 1, 14, 23, 0x0F},
    {1, 1, 24, 25, 0x0E},
    {1, 1, 26, 31, 0x0F},
    {1, 1, 36, 36, 0x0E},
    {1, 1, 38, 38, 0x0F},
    {1, 1, 43, 43, 0x05},
    {1, 1, 44, 50, 0x06},
    {1, 1, 51, 52, 0x0F},
    {1, 1, 53, 53, 0x06},
    {1, 1, 54, 55, 0x0F},
    {1, 1, 56, 56, 0x0E},
    {1, 1, 57, 57, 0x06},
    {1, 1, 63, 63, 0x06},
    {1, 1, 72, 72, 0x06},
    // Rows 2 to 21: light grey, with bright white patches.
    {2, 21, 1, 80, 0x07},
    {2, 18, 76, 80, 0x0F},
    {19, 20, 75, 80, 0x0F},
    {2, 2, 42, 42, 0x0F},
    {3, 8, 29, 29, 0x0F},
    {3, 8, 41, 41, 0x0F},
    {9, 9, 4, 5, 0x0F},
    {9, 9, 16, 17, 0x0F},
    {9, 9, 28, 29, 0x0F},
    {9, 9, 40, 41, 0x0F},
    {9, 9, 52, 53, 0x0F},
    {9, 9, 64, 65, 0x0F},
    {17, 17, 4, 5, 0x0F},
    {17, 17, 16, 17, 0x0F},
    {17, 17, 28, 29, 0x0F},
    {17, 17, 40, 41, 0x0F},
    {17, 17, 52, 53, 0x0F},
    {17, 17, 64, 65, 0x0F},
    {18, 18, 17, 30, 0x0F},
    {19, 19, 12, 47, 0x0F},
    // Rows 22 to 24, where the turn prompt and messages go.
    {22, 24, 1, 80, 0x0F},
};

// One board's frame, 10 columns by 7 rows, in code page 437 box characters.
constexpr int FrameColumns = 10;
constexpr int FrameRows = 7;
constexpr std::uint8_t BoardFrame[FrameRows][FrameColumns] = {
    {0xDA, 0xC4, 0xC4, 0xC2, 0xC4, 0xC4, 0xC2, 0xC4, 0xC4, 0xBF},  // top
    {0xB3, ' ', ' ', 0xB3, ' ', ' ', 0xB3, ' ', ' ', 0xB3},        // cells
    {0xC3, 0xC4, 0xC4, 0xC5, 0xC4, 0xC4, 0xC5, 0xC4, 0xC4, 0xB4},  // divider
    {0xB3, ' ', ' ', 0xB3, ' ', ' ', 0xB3, ' ', ' ', 0xB3},        // cells
    {0xC3, 0xC4, 0xC4, 0xC5, 0xC4, 0xC4, 0xC5, 0xC4, 0xC4, 0xB4},  // divider
    {0xB3, ' ', ' ', 0xB3, ' ', ' ', 0xB3, ' ', ' ', 0xB3},        // cells
    {0xC0, 0xC4, 0xC4, 0xC1, 0xC4, 0xC4, 0xC1, 0xC4, 0xC4, 0xD9},  // bottom
};
constexpr std::uint8_t FrameAttribute = 0x07;
// Boards 1 to 6 on rows 3 to 9, boards 7 to 12 below them on rows 11 to 17;
// the n-th board of a band begins at column 6 + 12 * (n - 1).
constexpr int BandTopRows[] = {3, 11};
constexpr int BoardsPerBand = 6;
constexpr int FirstFrameColumn = 6;
constexpr int FrameSpacing = 12;

struct Text {
  int column, row;
  std::string_view text;
  std::uint8_t attribute;
};

constexpr Text Texts[] = {
    // The title row; VersionText goes in at column 44 when the image is drawn.
    {32, 1, "Veln", 0x0E},
    {37, 1, "-", 0x06},
    {39, 1, "Vers", 0x05},
    {58, 1, "Pemal Software Services", 0x06},
    // Board numbers, each ending 5 columns right of its frame's left edge.
    {11, 2, "1", 0x07},
    {23, 2, "2", 0x07},
    {35, 2, "3", 0x07},
    {47, 2, "4", 0x07},
    {59, 2, "5", 0x07},
    {71, 2, "6", 0x07},
    {11, 10, "7", 0x07},
    {23, 10, "8", 0x07},
    {35, 10, "9", 0x07},
    {46, 10, "10", 0x07},
    {58, 10, "11", 0x07},
    {70, 10, "12", 0x07},
    // The score table's heading.
    {13, 18, "Name", 0x07},
    {34, 18, "<--------- Boards won ----------->", 0x07},
    {70, 18, "Total", 0x07},
    // Player labels, in the players' colours.
    {2, 19, "Player 1:", 0x17},
    {2, 20, "Player 2:", 0x47},
    {2, 21, "Player 3:", 0x2B},
};

class Image {
 public:
  // A table entry outside rows 1 to 24 stops the build.
  constexpr void Put(int column, int row, std::uint8_t character, std::uint8_t attribute) {
    if (column < 1 || column > Columns || row < 1 || row > ImageRows) throw "cell outside the image";
    const std::size_t at = HeaderBytes + static_cast<std::size_t>((row - 1) * Columns + (column - 1)) * 2;
    bytes_[at] = character;
    bytes_[at + 1] = attribute;
  }
  std::array<std::uint8_t, HeaderBytes + DataBytes + Trailer.size()> bytes_{};
};

constexpr auto ComposeBoardScreen() {
  Image image;
  for (std::size_t i = 0; i < Header.size(); ++i) image.bytes_[i] = Header[i];
  for (const AttributeRun& run : BlankAttributes)
    for (int row = run.firstRow; row <= run.lastRow; ++row)
      for (int column = run.firstColumn; column <= run.lastColumn; ++column) image.Put(column, row, ' ', run.attribute);
  for (const int top : BandTopRows)
    for (int board = 0; board < BoardsPerBand; ++board)
      for (int row = 0; row < FrameRows; ++row)
        for (int column = 0; column < FrameColumns; ++column)
          image.Put(FirstFrameColumn + FrameSpacing * board + column, top + row, BoardFrame[row][column],
                    FrameAttribute);
  for (const Text& text : Texts)
    for (std::size_t i = 0; i < text.text.size(); ++i)
      image.Put(text.column + static_cast<int>(i), text.row, static_cast<std::uint8_t>(text.text[i]), text.attribute);
  for (std::size_t i = 0; i < Trailer.size(); ++i) image.bytes_[HeaderBytes + DataBytes + i] = Trailer[i];
  return image.bytes_;
}

}  // namespace

constexpr std::array<std::uint8_t, 7 + 3840 + 3> BoardScreen = ComposeBoardScreen();
