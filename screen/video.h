// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// Video output: which adapter the screen is on, the snow-free copy into
// screen memory, and the normal cursor of the video mode in force.
#pragma once

#include <cstdint>

extern std::uint8_t IsColour;        // 1 colour adapter, 0 monochrome
extern std::uint16_t ScreenSegment;  // 0xB800 colour, 0xB000 monochrome

void DetectVideo();
// Copies 2000 cells (character, attribute) into screen memory.
void CopyToScreen(const std::uint16_t* buffer);
// Where a cell lies in screen memory.
struct ScreenAddress {
  std::uint16_t Segment;
  std::uint16_t Offset;
};
void SnowFreeCopy(const std::uint16_t* source, ScreenAddress destination, std::uint16_t count);
void RestoreCursor();

// Cursor shapes as BIOS video service 0x01 takes them: start and end scan lines.
struct CursorShape {
  std::uint8_t Start;
  std::uint8_t End;
};
inline constexpr CursorShape MonoCursor{12, 13};
inline constexpr CursorShape ColourCursor{6, 7};
