// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The few machine facts the game's modules and every host share: a key as
// the keyboard delivers it, the exit-handler slot's type, the text screen's
// geometry, and the segment and port numbers of the PC.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

// One key as the PC keyboard delivers it: a scan code and a character
// (character 0 for keys that have none).
struct Key {
  std::uint8_t scan = 0;
  std::uint8_t ch = 0;
  friend bool operator==(const Key&, const Key&) = default;
};

using ExitProc = void (*)();

// The exit code of a program that Ctrl-Break ended.
inline constexpr int BreakExitCode = 255;

inline constexpr int ScreenColumns = 80;
inline constexpr int ScreenRows = 25;
inline constexpr std::size_t ScreenBytes = ScreenColumns * ScreenRows * 2;

// The byte offset of a cell (0-based column and row) in screen memory: its
// character, with its attribute in the next byte.
constexpr std::size_t CellOffset(int column, int row) {
  return (static_cast<std::size_t>(row) * ScreenColumns + static_cast<std::size_t>(column)) * 2;
}

// The sixteen text colours of the PC, as an attribute's four foreground
// bits give them; a background takes the first eight.
enum Colour : std::uint8_t {
  Black,
  Blue,
  Green,
  Cyan,
  Red,
  Magenta,
  Brown,
  LightGrey,
  DarkGrey,
  LightBlue,
  LightGreen,
  LightCyan,
  LightRed,
  LightMagenta,
  Yellow,
  White,
};

inline constexpr std::uint16_t MonoSegment = 0xB000;
inline constexpr std::uint16_t ColourSegment = 0xB800;
inline constexpr std::uint16_t BiosDataSegment = 0x0040;
inline constexpr std::uint16_t EquipmentOffset = 0x0010;
inline constexpr std::uint16_t CrtStatusPort = 0x3DA;
inline constexpr std::uint8_t MonochromeMode = 7;

}  // namespace pc
