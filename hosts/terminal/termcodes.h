// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The control sequences of the terminal in use, from its terminfo entry, or
// plain ANSI ones when terminfo does not know it.
#pragma once

#include <array>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "hosts/terminal/keydecoder.h"

namespace hosts::terminal {

// The capabilities of a terminfo entry that the terminal host reads.
struct TerminfoEntry {
  std::map<std::string, std::string, std::less<>> strings;  // the ones present
  std::map<std::string, int, std::less<>> numbers;
  std::set<std::string, std::less<>> flags;
};

// Whether the entry's padding is kept as pauses at an output speed of
// baud, as terminfo's output routine decides it: not on a terminal with
// flow control (xon), not below the entry's padding speed (pb), not with
// NCURSES_NO_PADDING set. Mandatory padding ("/") is kept in any case.
bool PausesForPadding(const TerminfoEntry& entry, int baud, bool noPaddingSet);

// What puts the user's own cursor style back, given the entry's Ss (set a
// style) and Se (reset it): empty where the style is never set.
std::string CursorShapeResetOf(std::string_view setStyle, std::string_view resetStyle);

struct TerminalCodes {
  std::string clear;       // clear the screen, cursor to the top left
  std::string clearToEnd;  // clear from the cursor to the end of the screen
  std::string reset;       // all attributes off
  std::string bold;
  std::string underline;
  std::string reverse;
  std::string dim;  // half-bright; empty if the terminal has none
  std::string hideCursor;
  std::string showCursor;
  std::string enableAcs;  // makes the line-drawing set selectable, sent once at start
  std::string enterAcs;   // empty when there is no line-drawing set
  std::string exitAcs;
  std::string bell;
  std::string cursorShapeReset;  // the user's own cursor shape; empty if unknown
  bool tunableBell = false;      // the Linux console: the bell's pitch and length can be set
  int colours = 0;               // 0: no colours

  // Terminfo parameter strings; moveFormat is empty when the terminal
  // cannot address its cursor, and such a terminal cannot be used.
  std::string moveFormat;
  std::string foregroundFormat;
  std::string backgroundFormat;
  std::string cursorShapeFormat;  // DECSCUSR style; empty if unsupported

  std::string Move(int row, int column) const;  // 0-based
  std::string Foreground(int colour) const;
  std::string Background(int colour) const;
  std::string CursorShape(int style) const;  // 1 block, 3 underline, both blinking
  // The bell at hz for ms, where it can be tuned; empty elsewhere.
  std::string BellTone(unsigned hz, unsigned ms) const;
  // The bell's own pitch and length again.
  std::string BellToneReset() const;

  // The byte the terminal shows a VT100 line-drawing character with while
  // in its line-drawing set.
  char Acs(char vt100) const { return acs[static_cast<unsigned char>(vt100) & 0x7F]; }
  std::array<char, 128> acs{};

  // Sequences for a VT100-like terminal with the given number of colours.
  static TerminalCodes Ansi(int colours);
  // The codes of a terminfo entry, with the padding that pauses keeps.
  static TerminalCodes FromEntry(const TerminfoEntry& entry, bool pauses);
};

// Loads the terminfo entry of the terminal type term for the terminal on
// fd; false if term is unset or unknown.
bool LoadTerminfo(const char* term, int fd);

// Frees the entry LoadTerminfo loaded.
void UnloadTerminfo();

// The capabilities of the entry LoadTerminfo has loaded.
TerminfoEntry LoadedEntry();

// The output speed of the terminal on fd in bits per second (0 if unknown).
int BaudOf(int fd);

// The key sequences the loaded terminfo entry gives.
std::vector<std::pair<std::string, NamedKey>> TerminfoKeys();

}  // namespace hosts::terminal
