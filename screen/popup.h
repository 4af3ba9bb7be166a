// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// Pop-up windows that save and restore the whole screen.
#pragma once

#include <cstdint>

struct PopupSave {
  std::uint8_t* Block = nullptr;  // the saved screen, 4000 bytes in the heap
  std::uint16_t CursorColumn = 0;
  std::uint16_t CursorRow = 0;
};

void OpenPopup(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2, PopupSave& save);
void ClosePopup(const PopupSave& save);
