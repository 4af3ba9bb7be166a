// The control sequences of the terminal in use, from its terminfo entry, or
// plain ANSI ones when terminfo does not know it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pc/terminal/keydecoder.h"

namespace pc::terminal {

struct TerminalCodes {
  std::string clear;  // clear the screen, cursor to the top left
  std::string reset;  // all attributes off
  std::string bold;
  std::string underline;
  std::string reverse;
  std::string hideCursor;
  std::string showCursor;
  std::string enableAcs;  // makes the line-drawing set selectable, sent once at start
  std::string enterAcs;   // empty when there is no line-drawing set
  std::string exitAcs;
  std::string bell;
  std::string cursorShapeReset;  // the user's own cursor shape; empty if unknown
  int colours = 0;               // 0: no colours

  // Terminfo parameter strings.
  std::string moveFormat;
  std::string foregroundFormat;
  std::string backgroundFormat;
  std::string cursorShapeFormat;  // DECSCUSR style; empty if unsupported

  std::string Move(int row, int column) const;  // 0-based
  std::string Foreground(int colour) const;
  std::string Background(int colour) const;
  std::string CursorShape(int style) const;  // 1 block, 3 underline, both blinking

  // The byte the terminal shows a VT100 line-drawing character with while
  // in its line-drawing set.
  char Acs(char vt100) const { return acs[static_cast<unsigned char>(vt100) & 0x7F]; }
  std::array<char, 128> acs{};

  // Sequences for a VT100-like terminal with the given number of colours.
  static TerminalCodes Ansi(int colours);
  // The terminal that setupterm has loaded.
  static TerminalCodes FromTerminfo();
};

// Loads the terminfo entry TERM names for the terminal on fd; false if
// TERM is unset or unknown.
bool LoadTerminfo(int fd);

// The key sequences the loaded terminfo entry gives.
std::vector<std::pair<std::string, NamedKey>> TerminfoKeys();

}  // namespace pc::terminal
