// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// Screen memory to terminal output: each present sends only the cells that
// look different from what the terminal already shows, then puts the
// cursor where the machine has it.
//
//   Renderer renderer(TerminalCodes::Ansi(256), ColourDepth::Xterm256, true);
//   Output out;
//   renderer.Present(machine.Snapshot(), true, out);  // the first time: every cell
//   renderer.Present(machine.Snapshot(), true, out);  // the same screen again: nothing
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "hosts/terminal/output.h"
#include "hosts/terminal/palette.h"
#include "hosts/terminal/termcodes.h"
#include "pc/snapshot.h"
#include "pc/types.h"

namespace hosts::terminal {

// The terminal cursor style for a PC cursor of these scan lines.
int CursorStyleOf(std::uint8_t start, std::uint8_t end);

class Renderer {
 public:
  Renderer(TerminalCodes codes, ColourDepth depth, bool utf8);

  // blinkOn: blinking glyphs are in their shown half.
  void Present(const pc::ScreenSnapshot& screen, bool blinkOn, Output& out);

  // The terminal was cleared or its state is unknown: the next present
  // sends everything.
  void Invalidate();

  // Some cell on the terminal blinks: its look changes with the blink phase.
  bool ShowsBlinking() const { return blinkingCells_ > 0; }

  const TerminalCodes& codes() const { return codes_; }

 private:
  struct Look {
    std::uint8_t code = 0;  // the character drawn; 32 where nothing shows
    CellStyle style;        // without the blink and invisible flags
    friend bool operator==(const Look&, const Look&) = default;
  };
  Look LookOf(std::uint8_t code, std::uint8_t attribute, bool blinkOn) const;
  void SetStyle(const CellStyle& style, Output& out);
  void DrawGlyph(std::uint8_t code, Output& out);
  void MoveTo(int row, int column, Output& out);

  TerminalCodes codes_;
  ColourDepth depth_;
  bool utf8_;
  std::array<std::optional<Look>, pc::ScreenColumns * pc::ScreenRows> shown_;
  std::array<CellStyle, 256> styles_;
  int blinkingCells_ = 0;

  // What the terminal was left with; empty when not known.
  std::optional<CellStyle> style_;
  std::optional<bool> acs_;
  int row_ = -1;
  int column_ = -1;
  std::optional<bool> cursorVisible_;
  std::optional<int> cursorStyle_;
};

}  // namespace hosts::terminal
