// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The compiled-in fonts: code page 437's 256 glyphs of each adapter's ROM
// font, rasterised at build time from the TrueType conversions the build
// names (Debian package fonts-pc).
#pragma once

#include <array>
#include <cstdint>

namespace hosts::pixels {

inline constexpr int MaxGlyphRows = 16;

struct Font {
  int width = 0;   // pixels a row: bit width - 1 is the leftmost
  int height = 0;  // rows a glyph, top first; the rest of each glyph's rows are 0
  std::array<std::array<std::uint16_t, MaxGlyphRows>, 256> glyphs{};
};

extern const Font VgaFont;  // 8x16, the colour adapter's look
extern const Font CgaFont;  // 8x8, the CGA's own
extern const Font MdaFont;  // 9x14, the monochrome adapter's, its 9th column included

}  // namespace hosts::pixels
