// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "screen/video.h"

#include <bit>
#include <cstddef>

#include "pc/pc.h"

std::uint8_t IsColour = 0;
std::uint16_t ScreenSegment = 0;

namespace {

constexpr std::uint8_t MonoMode = 7;
constexpr std::uint16_t ScreenCells = 2000;

// CRT status bits: 0 set while no picture is drawn (any retrace), 3 set
// during vertical retrace.
constexpr std::uint8_t NoPicture = 0x01;
constexpr std::uint8_t AnyRetrace = 0x09;

// The cells are words as they lie in PC memory: character, then attribute.
static_assert(std::endian::native == std::endian::little);

}  // namespace

void DetectVideo() {
  if (pc::BiosVideoMode() == MonoMode) {
    IsColour = 0;
    ScreenSegment = pc::MonoSegment;
  } else {
    IsColour = 1;
    ScreenSegment = pc::ColourSegment;
  }
}

void CopyToScreen(const std::uint16_t* buffer) { SnowFreeCopy(buffer, {ScreenSegment, 0}, ScreenCells); }

// The colour adapter shows snow when memory is written while it draws the
// picture, so each cell goes in on its own retrace.
void SnowFreeCopy(const std::uint16_t* source, ScreenAddress destination, std::uint16_t count) {
  if (IsColour == 0) {
    pc::MoveToScreen(destination.Segment, destination.Offset, reinterpret_cast<const std::uint8_t*>(source),
                     std::size_t{2} * count);
    return;
  }
  std::uint16_t offset = destination.Offset;
  for (std::uint16_t cell = 0; cell < count; ++cell) {
    const std::uint16_t word = source[cell];
    while ((pc::ReadPort(pc::CrtStatusPort) & NoPicture) != 0) {
    }
    pc::DisableInterrupts();
    while ((pc::ReadPort(pc::CrtStatusPort) & AnyRetrace) == 0) {
    }
    pc::StoreWord(destination.Segment, offset, word);
    offset = static_cast<std::uint16_t>(offset + 2);
    pc::EnableInterrupts();
  }
}

// Reads the mode each time; only its low three bits tell monochrome.
void RestoreCursor() {
  const CursorShape shape = (pc::BiosVideoMode() & 7) == 7 ? MonoCursor : ColourCursor;
  pc::BiosSetCursorShape(shape.Start, shape.End);
}
