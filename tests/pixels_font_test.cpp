// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The compiled-in fonts against FreeType's own rendering of the font files
// they were generated from, and a few glyphs drawn out by hand.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/pixels/font.h"
#include "hosts/text/codepage437.h"
#include "pc/snapshot.h"

namespace {

using hosts::pixels::Font;
using Rows = std::array<std::uint16_t, hosts::pixels::MaxGlyphRows>;

struct FontFile {
  const char* name;
  const Font& font;
  const char* file;
  int pixels;  // FreeType's pixel size
  int width, height;
};

const FontFile Fonts[] = {
    {"VGA", hosts::pixels::VgaFont, "Px_IBM_VGA8.ttf", 16, 8, 16},
    {"CGA", hosts::pixels::CgaFont, "Px_IBM_CGA.ttf", 8, 8, 8},
    {"MDA", hosts::pixels::MdaFont, "Px_IBM_MDA.ttf", 16, 9, 14},
};

// The 256 glyphs as FreeType draws them in monochrome, in the cell whose
// top lies the face's ascender above the baseline; the adapter shows the
// cell's rows and nothing beyond them.
std::vector<Rows> FreeTypeGlyphs(const FontFile& fontFile) {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::vector<Rows> glyphs;
  EXPECT_EQ(FT_Init_FreeType(&library), 0);
  const std::string path = std::string(VELN_PC_FONTS) + "/" + fontFile.file;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
    ADD_FAILURE() << "cannot read " << path;
    FT_Done_FreeType(library);
    return glyphs;
  }
  EXPECT_EQ(FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(fontFile.pixels)), 0);
  const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
  for (int code = 0; code < 256; ++code) {
    Rows rows{};
    EXPECT_EQ(FT_Load_Char(face, hosts::UnicodeOfCp437(static_cast<std::uint8_t>(code)),
                           FT_LOAD_RENDER | FT_LOAD_TARGET_MONO),
              0);
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    for (unsigned y = 0; y < bitmap.rows; ++y) {
      const int row = ascender - face->glyph->bitmap_top + static_cast<int>(y);
      if (row < 0 || row >= fontFile.height) continue;
      for (unsigned x = 0; x < bitmap.width; ++x) {
        if (((bitmap.buffer[y * static_cast<unsigned>(bitmap.pitch) + x / 8] >> (7 - x % 8)) & 1) == 0) continue;
        const int column = face->glyph->bitmap_left + static_cast<int>(x);
        rows[static_cast<std::size_t>(row)] |= static_cast<std::uint16_t>(1u << (fontFile.width - 1 - column));
      }
    }
    glyphs.push_back(rows);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  return glyphs;
}

TEST(PixelFont, EveryGlyphIsFreeTypesRendering) {
  for (const FontFile& fontFile : Fonts) {
    EXPECT_EQ(fontFile.font.width, fontFile.width) << fontFile.name;
    EXPECT_EQ(fontFile.font.height, fontFile.height) << fontFile.name;
    const std::vector<Rows> expected = FreeTypeGlyphs(fontFile);
    ASSERT_EQ(expected.size(), 256u) << fontFile.name;
    for (int code = 0; code < 256; ++code) {
      const Rows& glyph = fontFile.font.glyphs[static_cast<std::size_t>(code)];
      EXPECT_EQ(glyph, expected[static_cast<std::size_t>(code)]) << fontFile.name << " code " << code;
      // What shows a glyph draws one; what shows nothing is blank.
      EXPECT_EQ(glyph != Rows{}, pc::ShowsGlyph(static_cast<std::uint8_t>(code))) << fontFile.name << " code " << code;
    }
  }
}

// A few glyphs drawn out, so that a fault the generator and FreeType's
// placement above would share (a cell shifted by a row, say) shows too.
TEST(PixelFont, KnownGlyphs) {
  struct Case {
    const char* what;
    const Font& font;
    std::uint8_t code;
    Rows rows;
  };
  const Case cases[] = {
      {"VGA A", hosts::pixels::VgaFont, 'A', {0, 0, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6}},
      {"VGA heart", hosts::pixels::VgaFont, 0x03, {0, 0, 0, 0, 0x6C, 0xFE, 0xFE, 0xFE, 0xFE, 0x7C, 0x38, 0x10}},
      {"VGA cross",
       hosts::pixels::VgaFont,
       0xC5,
       {0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0xFF, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18}},
      {"CGA A", hosts::pixels::CgaFont, 'A', {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0}},
      {"CGA cross", hosts::pixels::CgaFont, 0xC5, {0x18, 0x18, 0x18, 0x18, 0xFF, 0x18, 0x18, 0x18}},
      // The monochrome adapter's 9 columns: the 9th blank for letters, the
      // 8th repeated for the lines; the conversion's stray dot above Y is
      // outside the cell.
      {"MDA A", hosts::pixels::MdaFont, 'A', {0, 0, 0x010, 0x038, 0x06C, 0x0C6, 0x0C6, 0x0FE, 0x0C6, 0x0C6, 0x0C6}},
      {"MDA Y", hosts::pixels::MdaFont, 'Y', {0, 0, 0x186, 0x186, 0x186, 0x0CC, 0x078, 0x030, 0x030, 0x030, 0x078}},
      {"MDA cross",
       hosts::pixels::MdaFont,
       0xC5,
       {0x030, 0x030, 0x030, 0x030, 0x030, 0x030, 0x030, 0x1FF, 0x030, 0x030, 0x030, 0x030, 0x030, 0x030}},
      {"MDA full block",
       hosts::pixels::MdaFont,
       0xDB,
       {0x1FF, 0x1FF, 0x1FF, 0x1FF, 0x1FF, 0x1FF, 0x1FF, 0x1FF, 0x1FF, 0x1FF, 0x1FF, 0x1FF, 0x1FF, 0x1FF}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.font.glyphs[c.code], c.rows) << c.what;
}

// The monochrome adapter makes its 9th column itself: a copy of the 8th
// for 0xC0-0xDF, so that horizontal lines and blocks join, blank for all
// other codes.
TEST(PixelFont, MonochromeNinthColumn) {
  for (int code = 0; code < 256; ++code) {
    for (int row = 0; row < 14; ++row) {
      const unsigned bits =
          hosts::pixels::MdaFont.glyphs[static_cast<std::size_t>(code)][static_cast<std::size_t>(row)];
      const unsigned expected = code >= 0xC0 && code <= 0xDF ? (bits >> 1) & 1 : 0;
      EXPECT_EQ(bits & 1, expected) << "code " << code << " row " << row;
    }
  }
}

}  // namespace
