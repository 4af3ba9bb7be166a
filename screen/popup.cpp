// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "screen/popup.h"

#include "pc/pc.h"
#include "screen/console.h"

namespace {

// Bits 4 and 5 of the equipment flags: the initial video mode; both set is
// 80x25 monochrome.
constexpr std::uint8_t InitialModeBits = 0x30;

// Decided from the equipment flags every time, not from the detected adapter.
std::uint16_t PopupSegment() {
  const std::uint8_t equipment = pc::PeekByte(pc::BiosDataSegment, pc::EquipmentOffset);
  return (equipment & InitialModeBits) == InitialModeBits ? pc::MonoSegment : pc::ColourSegment;
}

}  // namespace

void OpenPopup(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, PopupSave& save) {
  const std::uint16_t segment = PopupSegment();
  // The block is the only heap allocation, so it lies at the mark.
  save.Block = MarkHeap();
  AllocateHeap(pc::ScreenBytes);
  save.CursorColumn = static_cast<std::uint16_t>(CursorColumn());
  save.CursorRow = static_cast<std::uint16_t>(CursorRow());
  pc::MoveFromScreen(segment, save.Block, pc::ScreenBytes);
  SetWindow(x1, y1, x2, y2);
  ClearWindow();
}

void ClosePopup(const PopupSave& save) {
  const std::uint16_t segment = PopupSegment();
  pc::MoveToScreen(segment, 0, save.Block, pc::ScreenBytes);
  ReleaseHeap(save.Block);
  SetWindow(1, 1, pc::ScreenColumns, pc::ScreenRows);
  MoveCursor(save.CursorColumn, save.CursorRow);
}
