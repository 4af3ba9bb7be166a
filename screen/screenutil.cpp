// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "screen/screenutil.h"

#include <bit>
#include <cstring>

#include "pc/pc.h"
#include "screen/console.h"
#include "screen/video.h"

std::uint8_t RememberedFore = 0;
std::uint8_t RememberedBack = 0;

namespace {

constexpr CursorShape HiddenCursor{0x20, 0};  // bit 5 of the start line hides it
constexpr std::uint8_t VersionColour = pc::Magenta;
constexpr int VersionColumn = 44;

constexpr std::size_t BsaveHeaderBytes = 7;
constexpr std::size_t ImageDataBytes = 3840;  // rows 1 to 24
constexpr std::size_t ScreenCells = 2000;

// The cells are words as they lie in PC memory: character, then attribute.
static_assert(std::endian::native == std::endian::little);

}  // namespace

void SetColours(std::uint8_t fore, std::uint8_t back) {
  SetTextColour(fore);
  SetBackground(back);
  RememberedFore = fore;
  RememberedBack = back;
}

// KeyAvailable still says yes while the scan code of an extended key waits,
// so such a key goes whole.
void FlushKeys() {
  while (KeyAvailable()) ReadKey();
}

void WaitKey() {
  // No pause needed: when no key is pending, KeyAvailable yields to the host,
  // which may block briefly for input, so this loop does not burn a core.
  while (!KeyAvailable()) {
  }
  FlushKeys();
}

void HideCursor() { pc::BiosSetCursorShape(HiddenCursor.Start, HiddenCursor.End); }

void ShowCursor() {
  const CursorShape shape = IsColour != 0 ? ColourCursor : MonoCursor;
  pc::BiosSetCursorShape(shape.Start, shape.End);
}

// The image's header is not read: its data is always rows 1 to 24, on
// either adapter.
void DrawScreenImage(std::uint8_t image) {
  if (image != 1) return;  // BoardScreen is the only image

  // Composed off-screen, so the screen changes in one pass; row 25 stays 0.
  std::uint16_t buffer[ScreenCells] = {};
  std::memcpy(buffer, BoardScreen.data() + BsaveHeaderBytes, ImageDataBytes);
  HideCursor();
  CopyToScreen(buffer);
  ShowCursor();

  // Through the console, so the colours SetColours remembered stay as they are.
  SetTextColour(VersionColour);
  SetBackground(pc::Black);
  MoveCursor(VersionColumn, 1);
  WriteText(VersionText);
}
