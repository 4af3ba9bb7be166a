// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "hosts/terminal/renderer.h"

#include "hosts/terminal/glyphs.h"
#include "hosts/text/codepage437.h"
#include "hosts/text/utf8.h"

namespace hosts::terminal {

// Compares each cell of a screen snapshot with a record of what the terminal was last sent, and
// puts out codes for the differences. Present drives this: LookOf settles blinking and hidden
// glyphs, then MoveTo, SetStyle and DrawGlyph run in that order, leaving out codes for state the
// terminal is already in. The record changes as output is queued, so it holds only if that output
// reaches the terminal whole and in order; otherwise Invalidate must come before the next Present.
int CursorStyleOf(std::uint8_t start, std::uint8_t end) {
  // The PC's normal cursors are the bottom two scan lines; a taller one is a block.
  return end >= start && end - start >= 3 ? 1 : 3;
}

Renderer::Renderer(TerminalCodes codes, ColourDepth depth, bool utf8)
    : codes_(std::move(codes)), depth_(depth), utf8_(utf8) {
  // The depth is set only here, so all 256 attributes can be worked out once and looked up for
  // each cell.
  for (int attribute = 0; attribute < 256; ++attribute)
    styles_[attribute] = StyleOf(static_cast<std::uint8_t>(attribute), depth_);
}

void Renderer::Invalidate() {
  shown_.fill(std::nullopt);
  blinkingCells_ = 0;
  style_.reset();
  acs_.reset();
  // -1 matches no real position, so the next MoveTo has to send a move.
  row_ = column_ = -1;
  cursorVisible_.reset();
  cursorStyle_.reset();
}

Renderer::Look Renderer::LookOf(std::uint8_t code, std::uint8_t attribute, bool blinkOn) const {
  CellStyle style = styles_[attribute];
  const bool hidden = style.invisible || (style.blinks && !blinkOn);
  // Both flags are used up here. Clearing them lets cells that look alike compare equal, so a
  // blinking cell is sent again only when its visible look changes.
  style.invisible = style.blinks = false;
  // A space would still show its underline; reverse stays, as it belongs to the background.
  if (hidden) style.underline = false;
  if (hidden || code == 0) code = ' ';
  return {code, style};
}

void Renderer::MoveTo(int row, int column, Output& out) {
  if (row == row_ && column == column_) return;
  out.Code(codes_.Move(row, column));
  row_ = row;
  column_ = column;
}

void Renderer::SetStyle(const CellStyle& style, Output& out) {
  if (style_ == style) return;
  // Flags are only ever switched on, so losing one takes a reset. The reset drops the colours too,
  // which is why both are sent again when any flag differs.
  const bool sameFlags = style_ && style_->bold == style.bold && style_->underline == style.underline &&
                         style_->reverse == style.reverse && style_->dim == style.dim;
  if (!sameFlags) {
    out.Code(codes_.reset);
    acs_.reset();  // some terminals' reset also leaves the line-drawing set
    if (style.bold) out.Code(codes_.bold);
    if (style.underline) out.Code(codes_.underline);
    if (style.reverse) out.Code(codes_.reverse);
    if (style.dim) out.Code(codes_.dim);
  }
  // -1 sends nothing. One depth gives either colour numbers throughout or -1 throughout, so no
  // style has to return from a number to the default.
  if (style.foreground >= 0 && (!sameFlags || style_->foreground != style.foreground))
    out.Code(codes_.Foreground(style.foreground));
  if (style.background >= 0 && (!sameFlags || style_->background != style.background))
    out.Code(codes_.Background(style.background));
  style_ = style;
}

void Renderer::DrawGlyph(std::uint8_t code, Output& out) {
  if (utf8_) {
    std::string text;
    utf8::Append(text, UnicodeOfCp437(code));
    out.Text(text);
    return;
  }
  const NarrowGlyph glyph = NarrowOf(code);
  const char acs = glyph.acs != 0 && !codes_.enterAcs.empty() ? codes_.Acs(glyph.acs) : '\0';
  const bool wantAcs = acs != 0;
  // An unknown set, as after a reset, equals neither value, so the switch is sent before the
  // glyph.
  if (acs_ != wantAcs) {
    out.Code(wantAcs ? codes_.enterAcs : codes_.exitAcs);
    acs_ = wantAcs;
  }
  out.Text(wantAcs ? acs : glyph.ascii);
}

void Renderer::Present(const pc::ScreenSnapshot& screen, bool blinkOn, Output& out) {
  blinkingCells_ = 0;
  for (int row = 0; row < pc::ScreenRows; ++row) {
    for (int column = 0; column < pc::ScreenColumns; ++column) {
      const int cell = row * pc::ScreenColumns + column;
      const std::uint8_t code = screen.CharAt(column, row);
      const std::uint8_t attribute = screen.AttrAt(column, row);
      // A blinking cell counts only if its glyph has something to show.
      if ((attribute & 0x80) && pc::ShowsGlyph(code) && !styles_[attribute].invisible) ++blinkingCells_;
      const Look look = LookOf(code, attribute, blinkOn);
      if (shown_[cell] == look) continue;
      MoveTo(row, column, out);
      SetStyle(look.style, out);
      DrawGlyph(look.code, out);
      shown_[cell] = look;
      // Past the last column the terminal's cursor may wait to wrap: not known.
      column_ = column + 1 < pc::ScreenColumns ? column + 1 : -1;
    }
  }
  // The cursor is placed and shaped before it is shown, so it does not appear at the last drawn
  // cell first.
  if (screen.cursorVisible) {
    MoveTo(screen.cursorRow, screen.cursorColumn, out);
    const int cursorStyle = CursorStyleOf(screen.cursorStart & 0x1F, screen.cursorEnd & 0x1F);
    if (!codes_.cursorShapeFormat.empty() && cursorStyle_ != cursorStyle) {
      out.Code(codes_.CursorShape(cursorStyle));
      cursorStyle_ = cursorStyle;
    }
  }
  if (cursorVisible_ != screen.cursorVisible) {
    out.Code(screen.cursorVisible ? codes_.showCursor : codes_.hideCursor);
    cursorVisible_ = screen.cursorVisible;
  }
}

}  // namespace hosts::terminal
