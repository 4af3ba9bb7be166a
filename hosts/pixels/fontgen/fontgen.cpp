// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// Build-time generator: rasterises TrueType conversions of the PC's ROM
// fonts with FreeType, at each font's own pixel size in monochrome, and
// writes the C++ source of their 256 code page 437 glyphs, each found
// through the Unicode character its code shows.
//
// A font at its own size lands exactly on the pixel grid. The generator
// refuses the font when it does not: a glyph that anti-aliasing would
// draw grey anywhere, that is wider than its cell, that is blank where the code
// shows something (or not blank where it shows nothing), a code the font
// has no glyph for, or (on the 9 pixel wide adapter) a 9th column that
// is not the adapter's own.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/text/codepage437.h"
#include "pc/snapshot.h"

namespace {

constexpr int MaxRows = 16;
using Glyph = std::array<std::uint16_t, MaxRows>;  // bit width-1 is the leftmost pixel

struct WantedFont {
  std::string name;  // the C++ name of the generated font
  std::string file;
  int pixels = 0;  // FreeType's pixel size (the em)
  int width = 0;
  int height = 0;
};

struct Failure {
  std::string why;
};

[[noreturn]] void Fail(const std::string& why) { throw Failure{why}; }

std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// The glyph's pixels in a FreeType bitmap, 1 for lit: in monochrome one bit
// a pixel, in grey one byte, where only 0 and 255 are exact.
std::vector<std::vector<int>> Pixels(const FT_Bitmap& bitmap, const std::string& where) {
  std::vector<std::vector<int>> pixels(bitmap.rows, std::vector<int>(bitmap.width));
  for (unsigned y = 0; y < bitmap.rows; ++y) {
    const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
    for (unsigned x = 0; x < bitmap.width; ++x) {
      if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
        pixels[y][x] = (row[x / 8] >> (7 - x % 8)) & 1;
      } else if (row[x] == 0 || row[x] == 255) {
        pixels[y][x] = row[x] == 255 ? 1 : 0;
      } else {
        Fail(where + " comes out grey at pixel " + std::to_string(x) + "," + std::to_string(y));
      }
    }
  }
  return pixels;
}

// Code's glyph placed in its cell: the bitmap's top edge stands bitmap_top
// rows above the baseline, which lies ascender rows below the cell's top.
Glyph Rasterise(FT_Face face, const WantedFont& font, std::uint8_t code) {
  const char32_t ch = hosts::UnicodeOfCp437(code);
  const std::string where = font.file + ": code 0x" + Hex(code, 2) + " (U+" + Hex(static_cast<unsigned>(ch), 4) + ")";
  const FT_UInt index = FT_Get_Char_Index(face, ch);
  if (index == 0) Fail(where + " has no glyph");
  // Once in monochrome, the glyph itself; once anti-aliased, which must
  // agree pixel for pixel with no grey, or the outline is off the grid.
  const FT_Int32 modes[2] = {FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME, FT_LOAD_RENDER};
  const int ascender = static_cast<int>(face->size->metrics.ascender / 64);
  Glyph placed[2]{};
  for (int pass = 0; pass < 2; ++pass) {
    if (FT_Load_Glyph(face, index, modes[pass]) != 0) Fail(where + " does not load");
    const FT_GlyphSlot slot = face->glyph;
    if (slot->advance.x != static_cast<FT_Pos>(font.width) * 64)
      Fail(where + " advances " + std::to_string(slot->advance.x) + "/64 pixels, not " + std::to_string(font.width));
    const std::vector<std::vector<int>> shape = Pixels(slot->bitmap, where);
    for (std::size_t y = 0; y < shape.size(); ++y) {
      for (std::size_t x = 0; x < shape[y].size(); ++x) {
        if (shape[y][x] == 0) continue;
        const int column = slot->bitmap_left + static_cast<int>(x);
        const int row = ascender - slot->bitmap_top + static_cast<int>(y);
        if (column < 0 || column >= font.width) Fail(where + " is wider than its cell");
        // The adapter shows the cell's rows and no more: the conversion's
        // stray dot above the monochrome adapter's Y is not seen.
        if (row < 0 || row >= font.height) continue;
        placed[pass][static_cast<std::size_t>(row)] |= static_cast<std::uint16_t>(1u << (font.width - 1 - column));
      }
    }
  }
  if (placed[0] != placed[1]) Fail(where + " is drawn differently in grey than in monochrome");
  const Glyph& glyph = placed[0];
  const bool lit = glyph != Glyph{};
  if (pc::ShowsGlyph(code) && !lit) Fail(where + " is blank");
  if (!pc::ShowsGlyph(code) && lit) Fail(where + " should be blank");
  // The 9-dot adapter repeats the 8th column for the line-drawing codes
  // 0xC0-0xDF, so that their lines join, and leaves it blank for the rest.
  if (font.width == 9) {
    for (int row = 0; row < font.height; ++row) {
      const unsigned bits = glyph[static_cast<std::size_t>(row)];
      const unsigned ninth = bits & 1u;
      const unsigned eighth = (bits >> 1) & 1u;
      const unsigned expected = code >= 0xC0 && code <= 0xDF ? eighth : 0u;
      if (ninth != expected) Fail(where + " has a 9th column that is not the adapter's on row " + std::to_string(row));
    }
  }
  return glyph;
}

std::string Generate(FT_Library library, const WantedFont& font) {
  if (font.height > MaxRows || font.width > 16) Fail(font.file + ": cell too large");
  FT_Face face = nullptr;
  if (FT_New_Face(library, font.file.c_str(), 0, &face) != 0) Fail("cannot read the font " + font.file);
  std::string out;
  try {
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(font.pixels)) != 0)
      Fail(font.file + " has no size of " + std::to_string(font.pixels) + " pixels");
    const auto& metrics = face->size->metrics;
    if ((metrics.ascender - metrics.descender) / 64 != font.height)
      Fail(font.file + " at " + std::to_string(font.pixels) + " pixels is not " + std::to_string(font.height) +
           " rows high");
    out +=
        "const Font " + font.name + " = {" + std::to_string(font.width) + ", " + std::to_string(font.height) + ", {{\n";
    for (int code = 0; code < 256; ++code) {
      const Glyph glyph = Rasterise(face, font, static_cast<std::uint8_t>(code));
      out += "    {{";
      for (int row = 0; row < MaxRows; ++row) out += "0x" + Hex(glyph[static_cast<std::size_t>(row)], 3) + ",";
      out += "}},  // 0x" + Hex(static_cast<unsigned>(code), 2) + "\n";
    }
    out += "}}};\n\n";
  } catch (const Failure&) {
    FT_Done_Face(face);
    throw;
  }
  FT_Done_Face(face);
  return out;
}

// A size on the command line: a whole positive number, or the run fails.
int Number(const char* text) {
  int value = 0;
  const std::string_view digits(text);
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || value <= 0)
    throw Failure{"not a size in pixels: \"" + std::string(digits) + "\""};
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  const std::span<char*> args(argv, static_cast<std::size_t>(argc));
  if (args.size() < 7 || (args.size() - 2) % 5 != 0) {
    std::fputs("usage: fontgen OUTPUT.cpp {NAME FONT.ttf PIXELS WIDTH HEIGHT}...\n", stderr);
    return 2;
  }
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    std::fputs("fontgen: FreeType does not start\n", stderr);
    return 1;
  }
  std::string out =
      "// Generated by fontgen from the fonts the build names; do not edit.\n"
      "#include \"hosts/pixels/font.h\"\n\n"
      "namespace hosts::pixels {\n\n"
      "// clang-format off\n";
  int status = 0;
  try {
    for (std::size_t at = 2; at < args.size(); at += 5) {
      const WantedFont font{args[at], args[at + 1], Number(args[at + 2]), Number(args[at + 3]), Number(args[at + 4])};
      out += Generate(library, font);
    }
  } catch (const Failure& failure) {
    std::fprintf(stderr, "fontgen: %s\n", failure.why.c_str());
    status = 1;
  }
  FT_Done_FreeType(library);
  if (status != 0) return status;
  out += "// clang-format on\n\n}  // namespace hosts::pixels\n";
  std::ofstream result(args[1], std::ios::binary);
  result << out;
  if (!result) {
    std::fprintf(stderr, "fontgen: cannot write %s\n", args[1]);
    return 1;
  }
  return 0;
}
