// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "hosts/adapter/monochrome.h"
#include "hosts/adapter/styles.h"
#include "hosts/pixels/font.h"
#include "hosts/pixels/palette.h"
#include "hosts/pixels/pixels.h"

namespace hosts::pixels {

namespace {

// Colour numbers: the sixteen colours, then the monochrome phosphor's levels.
constexpr int MonoNormalIndex = 16;
constexpr int MonoBrightIndex = 17;
constexpr int MonoDimIndex = 18;
using FullPalette = std::array<Rgb, 19>;

FullPalette FullPaletteOf(bool colourBlind) {
  FullPalette palette{};
  std::copy_n(PaletteOf(colourBlind).begin(), 16, palette.begin());
  palette[MonoNormalIndex] = MonoNormal;
  palette[MonoBrightIndex] = MonoBright;
  palette[MonoDimIndex] = MonoDim;
  return palette;
}

// Scan lines a character row has on each adapter; the cursor shape and the
// underline count in these and are scaled to the cell's rows in the look.
constexpr int ColourCellLines = 8;
constexpr int MonoCellLines = 14;
// Counted from 0, so this is the last of the 14 lines. In a cell of 16 rows it covers rows 14 and
// 15.
constexpr int MonoUnderlineLine = 13;

struct LookFont {
  const Font* font;
  int lineRepeat;  // picture rows a scan line of the font takes
};

LookFont FontOf(Look look) {
  switch (look) {
    case Look::Cga: return {&CgaFont, 2};
    case Look::Monochrome: return {&MdaFont, 1};
    case Look::Colour: break;
  }
  return {&VgaFont, 1};
}

// The pixel rows that adapter scan lines first..last cover in a cell of cellRows.
std::uint16_t RowsOfLines(int first, int last, int cellLines, int cellRows) {
  // One bit a pixel row, bit 0 at the top, so a cell may have at most 16 rows.
  std::uint16_t rows = 0;
  for (int line = first; line <= std::min(last, cellLines - 1); ++line)
    for (int row = line * cellRows / cellLines; row < (line + 1) * cellRows / cellLines; ++row)
      rows = static_cast<std::uint16_t>(rows | (1u << row));
  return rows;
}

// The cursor's pixel rows: the shape's lines, wrapping round the cell's end
// when the start lies below the end, as the adapter's line counter does.
std::uint16_t CursorRows(const pc::ScreenSnapshot& screen, BlinkPhase phase, int cellRows) {
  if (!screen.cursorVisible || !phase.cursorShown) return 0;
  const int lines = screen.Monochrome() ? MonoCellLines : ColourCellLines;
  const int start = screen.cursorStart & 0x1F;
  const int end = screen.cursorEnd & 0x1F;
  if (start <= end) return RowsOfLines(start, end, lines, cellRows);
  return static_cast<std::uint16_t>(RowsOfLines(start, lines - 1, lines, cellRows) |
                                    RowsOfLines(0, end, lines, cellRows));
}

// Everything a cell's pixels depend on, packed so that two frames compare
// with one test: glyph, foreground, background, the rows drawn solid in the
// foreground (underline) and the cursor's rows and colour.
struct CellLook {
  std::uint8_t glyph = 0;
  std::uint8_t fore = 0;
  std::uint8_t back = 0;
  std::uint8_t cursorColour = 0;
  std::uint16_t solidRows = 0;
  std::uint16_t cursorRows = 0;

  // The fields fill the 64 bits without overlapping, so equal keys mean equal looks. Another field
  // would need a wider key, or changes to it would go undrawn.
  std::uint64_t Key() const {
    return std::uint64_t{glyph} | std::uint64_t{fore} << 8 | std::uint64_t{back} << 16 |
           std::uint64_t{cursorColour} << 24 | std::uint64_t{solidRows} << 32 | std::uint64_t{cursorRows} << 48;
  }
};

// How an attribute shows on the monochrome monitor: the adapter's own
// rules, or the game's colours as styles.
struct Phosphor {
  bool invisible, reverse, underline;
  std::uint8_t level;  // the phosphor's colour number
};
Phosphor PhosphorOf(std::uint8_t attribute, bool styles) {
  if (styles) {
    const ColourlessLook look = ColourlessLookOf(attribute);
    const int level = look.bold ? MonoBrightIndex : look.dim ? MonoDimIndex : MonoNormalIndex;
    return {look.invisible, look.reverse, look.underline, static_cast<std::uint8_t>(level)};
  }
  const MonochromeLook mono = MonochromeLookOf(attribute);
  // The adapter's reverse video is black on the normal phosphor.
  const int level = mono.bright && !mono.reverse ? MonoBrightIndex : MonoNormalIndex;
  return {mono.invisible, mono.reverse, mono.underline, static_cast<std::uint8_t>(level)};
}

CellLook CellLookOf(std::uint8_t code, std::uint8_t attribute, bool monochrome, bool styles, BlinkPhase phase,
                    std::uint16_t cursorRows, int cellRows) {
  CellLook look;
  const bool hidden = (attribute & 0x80) != 0 && !phase.textShown;
  if (monochrome || styles) {
    const Phosphor mono = PhosphorOf(attribute, styles);
    look.fore = mono.invisible || mono.reverse ? 0 : mono.level;
    look.back = mono.reverse ? mono.level : 0;
    // Under the styles' reverse video the underline goes a line higher: on
    // the last line it would be black beside the black around the cell.
    const int underline = styles && mono.reverse ? MonoUnderlineLine - 1 : MonoUnderlineLine;
    if (mono.underline && !hidden) look.solidRows = RowsOfLines(underline, underline, MonoCellLines, cellRows);
    look.cursorColour = mono.invisible ? MonoNormalIndex : look.fore;
  } else {
    look.fore = attribute & 0x0F;
    look.back = (attribute >> 4) & 0x07;  // bit 7 blinks, so backgrounds stay dark
    look.cursorColour = look.fore;
  }
  if (pc::ShowsGlyph(code) && !hidden && look.fore != look.back) look.glyph = code;
  if (look.glyph == 0 && look.solidRows == 0) look.fore = 0;  // not seen: a blank looks the same in any colour
  look.cursorRows = cursorRows;
  if (cursorRows == 0) look.cursorColour = 0;
  return look;
}

// Writes every pixel of the cell, background included, so nothing needs clearing first.
void DrawCell(Image& image, const Geometry& geometry, const LookFont& font, const FullPalette& palette, CellPos cell,
              const CellLook& look) {
  const auto& glyph = font.font->glyphs[look.glyph];
  const Rgb back = palette[look.back];
  const int stride = image.width * 3;
  const int width = geometry.cellWidth;
  // With 8x16 cells in a picture 640 wide, column 2 of row 1 starts at byte 1 * 16 * 1920 + 2 * 8
  // * 3 = 30768.
  std::uint8_t* row = image.rgb.data() + static_cast<std::ptrdiff_t>(cell.row) * geometry.cellHeight * stride +
                      static_cast<std::ptrdiff_t>(cell.column) * width * 3;
  for (int y = 0; y < geometry.cellHeight; ++y, row += stride) {
    const bool cursor = (look.cursorRows >> y & 1) != 0;
    const Rgb fore = palette[cursor ? look.cursorColour : look.fore];
    const unsigned bits =
        cursor || (look.solidRows >> y & 1) != 0 ? 0xFFFFu : glyph[static_cast<std::size_t>(y / font.lineRepeat)];
    // Both colours side by side, picked by the glyph's bit without a branch.
    const std::uint8_t colours[2][3] = {{back.r, back.g, back.b}, {fore.r, fore.g, fore.b}};
    std::uint8_t* pixel = row;
    // The leftmost pixel is the highest of the width bits: in a cell 8 wide, x 0 reads bit 7 and x
    // 7 reads bit 0.
    for (int x = 0; x < width; ++x, pixel += 3) std::memcpy(pixel, colours[(bits >> (width - 1 - x)) & 1u], 3);
  }
}

}  // namespace

Geometry GeometryOf(Look look) {
  const LookFont font = FontOf(look);
  const int width = font.font->width;
  const int height = font.font->height * font.lineRepeat;
  constexpr int MonitorWidth = 4;  // the monitor's screen: 4 wide, 3 high
  constexpr int MonitorHeight = 3;
  const int pictureWidth = pc::ScreenColumns * width;
  return {width, height, pictureWidth, pc::ScreenRows * height, pictureWidth * MonitorHeight / MonitorWidth};
}

Look NativeLook(const pc::ScreenSnapshot& screen) { return screen.Monochrome() ? Look::Monochrome : Look::Colour; }

Rect CellRect(Look look, CellPos cell) {
  const Geometry geometry = GeometryOf(look);
  return {cell.column * geometry.cellWidth, cell.row * geometry.cellHeight, geometry.cellWidth, geometry.cellHeight};
}

Image BlackImage(int width, int height) {
  return {width, height,
          std::vector<std::uint8_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3)};
}

// Coordinates are not checked: x has to be below width and y below height, neither negative. Set
// has the same rule.
Rgb Image::At(int x, int y) const {
  const std::size_t at =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
  return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

void Image::Set(int x, int y, Rgb colour) {
  const std::size_t at =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
  rgb[at] = colour.r;
  rgb[at + 1] = colour.g;
  rgb[at + 2] = colour.b;
}

// image_ is sized from geometry_, so the class has to declare geometry_ first.
Renderer::Renderer(Appearance appearance)
    : appearance_(appearance),
      geometry_(GeometryOf(appearance.look)),
      image_(BlackImage(geometry_.width, geometry_.height)) {}

void Renderer::SetAppearance(Appearance appearance) {
  if (appearance == appearance_) return;
  appearance_ = appearance;
  geometry_ = GeometryOf(appearance.look);
  image_ = BlackImage(geometry_.width, geometry_.height);
  // The new picture is black while looks_ still describes the old one, so no cell may be skipped
  // next time.
  valid_ = false;
}

const Changes& Renderer::Render(const pc::ScreenSnapshot& screen, BlinkPhase phase) {
  changes_.cells.clear();
  const bool all = !valid_ || screen.videoMode != last_.videoMode;
  const bool blinkChanged = phase.textShown != lastPhase_.textShown;
  const bool cursorChanged = phase.cursorShown != lastPhase_.cursorShown ||
                             screen.cursorVisible != last_.cursorVisible || screen.cursorStart != last_.cursorStart ||
                             screen.cursorEnd != last_.cursorEnd || screen.cursorColumn != last_.cursorColumn ||
                             screen.cursorRow != last_.cursorRow;
  const std::uint16_t cursorRows = CursorRows(screen, phase, geometry_.cellHeight);
  const LookFont font = FontOf(appearance_.look);
  const FullPalette palette = FullPaletteOf(appearance_.colourBlind);
  const bool monochrome = screen.Monochrome();
  const bool styles = appearance_.styles && appearance_.look == Look::Monochrome;
  const int cursorCell = screen.cursorRow * pc::ScreenColumns + screen.cursorColumn;
  const int lastCursorCell = last_.cursorRow * pc::ScreenColumns + last_.cursorColumn;
  int left = pc::ScreenColumns, top = pc::ScreenRows, right = -1, bottom = -1;
  // Four cells at a time: most are as they were, and when no blink turned,
  // their eight bytes compare at once.
  for (int first = 0; first < pc::ScreenColumns * pc::ScreenRows; first += 4) {
    if (!all && !blinkChanged) {
      std::uint64_t now = 0, before = 0;
      std::memcpy(&now, screen.cells.data() + first * 2, sizeof now);
      std::memcpy(&before, last_.cells.data() + first * 2, sizeof before);
      const bool cursorNear = cursorChanged && ((cursorCell >= first && cursorCell < first + 4) ||
                                                (lastCursorCell >= first && lastCursorCell < first + 4));
      if (now == before && !cursorNear) continue;
    }
    for (int cell = first; cell < first + 4; ++cell) {
      const auto offset = static_cast<std::size_t>(cell) * 2;
      const std::uint8_t code = screen.cells[offset];
      const std::uint8_t attribute = screen.cells[offset + 1];
      const bool cursorHere = cell == cursorCell;
      if (!all && code == last_.cells[offset] && attribute == last_.cells[offset + 1] &&
          !(blinkChanged && (attribute & 0x80) != 0) && !(cursorChanged && (cursorHere || cell == lastCursorCell)))
        continue;
      const CellLook look =
          CellLookOf(code, attribute, monochrome, styles, phase, cursorHere ? cursorRows : 0, geometry_.cellHeight);
      std::uint64_t& known = looks_[static_cast<std::size_t>(cell)];
      if (!all && known == look.Key()) continue;
      known = look.Key();
      const int column = cell % pc::ScreenColumns, row = cell / pc::ScreenColumns;
      DrawCell(image_, geometry_, font, palette, {column, row}, look);
      changes_.cells.push_back({column, row});
      left = std::min(left, column);
      right = std::max(right, column);
      top = std::min(top, row);
      bottom = std::max(bottom, row);
    }
  }
  changes_.bounds = changes_.cells.empty()
                        ? Rect{}
                        : Rect{left * geometry_.cellWidth, top * geometry_.cellHeight,
                               (right - left + 1) * geometry_.cellWidth, (bottom - top + 1) * geometry_.cellHeight};
  last_ = screen;
  lastPhase_ = phase;
  valid_ = true;
  return changes_;
}

Image RenderScreen(const pc::ScreenSnapshot& screen, BlinkPhase phase) {
  return RenderScreen(screen, phase, {NativeLook(screen), false});
}

Image RenderScreen(const pc::ScreenSnapshot& screen, BlinkPhase phase, Appearance appearance) {
  Renderer renderer(appearance);
  renderer.Render(screen, phase);
  return renderer.image();
}

}  // namespace hosts::pixels
