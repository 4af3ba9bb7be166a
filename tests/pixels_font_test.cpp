// The compiled-in font against the console font file it was generated from.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "hosts/pixels/pixels.h"

namespace {

// The font file's glyphs in its own order: a PSF1 header of 4 bytes, then
// 16 bytes a glyph. In this font glyph i is code page 437 code i.
std::vector<std::uint8_t> FontFileGlyphs() {
  gzFile file = gzopen(VELN_CONSOLE_FONT, "rb");
  EXPECT_NE(file, nullptr) << VELN_CONSOLE_FONT;
  if (file == nullptr) return {};
  std::vector<std::uint8_t> bytes(4 + 256 * 16);
  const int read = gzread(file, bytes.data(), static_cast<unsigned>(bytes.size()));
  gzclose(file);
  EXPECT_EQ(read, static_cast<int>(bytes.size()));
  EXPECT_EQ(bytes[0], 0x36);
  EXPECT_EQ(bytes[1], 0x04);
  EXPECT_EQ(bytes[3], 16) << "glyph height";
  bytes.erase(bytes.begin(), bytes.begin() + 4);
  return bytes;
}

std::array<std::uint8_t, 16> FileGlyph(const std::vector<std::uint8_t>& glyphs, int index) {
  std::array<std::uint8_t, 16> glyph{};
  std::copy_n(glyphs.begin() + index * 16, 16, glyph.begin());
  return glyph;
}

bool Blank(const std::array<std::uint8_t, 16>& glyph) {
  return std::all_of(glyph.begin(), glyph.end(), [](std::uint8_t row) { return row == 0; });
}

TEST(PixelFont, KnownCodesAreTheFontFilesGlyphs) {
  const auto glyphs = FontFileGlyphs();
  ASSERT_FALSE(glyphs.empty());
  // Letters and a digit, a smiley, a card suit, lines and blocks, accents, Greek, symbols.
  for (const int code :
       {0x41, 0x67, 0x30, 0x01, 0x03, 0x10, 0x7F, 0x82, 0xB0, 0xB3, 0xC9, 0xCD, 0xDB, 0xDF, 0xE1, 0xF8})
    EXPECT_EQ(pc::pixels::Glyph(static_cast<std::uint8_t>(code)), FileGlyph(glyphs, code)) << "code " << code;
  const std::array<std::uint8_t, 16> full = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(pc::pixels::Glyph(0xDB), full) << "the full block fills its cell";
}

// Every glyph the font draws is drawn; the codes that show nothing are blank.
TEST(PixelFont, NoGlyphIsLostAndTheBlanksAreBlank) {
  const auto glyphs = FontFileGlyphs();
  ASSERT_FALSE(glyphs.empty());
  for (int code = 1; code < 256; ++code) {
    const auto glyph = pc::pixels::Glyph(static_cast<std::uint8_t>(code));
    if (!Blank(FileGlyph(glyphs, code))) {
      EXPECT_FALSE(Blank(glyph)) << "code " << code;
    }
    if (!pc::ShowsGlyph(static_cast<std::uint8_t>(code))) {
      EXPECT_TRUE(Blank(glyph)) << "code " << code;
    }
  }
  EXPECT_TRUE(Blank(pc::pixels::Glyph(0)));
}

}  // namespace
