// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include <string_view>

#include "editor/editor.h"
#include "pc/types.h"
#include "screen/console.h"

namespace {

constexpr std::uint8_t CtrlC = 3;
constexpr std::uint8_t ExtendedBase = 128;

// Whatever window was in force is abandoned, and nothing under it restored.
[[noreturn]] void AbortWithMessage(std::string_view Message) {
  SetWindow(1, 1, pc::ScreenColumns, pc::ScreenRows);
  SetTextColour(pc::White);
  SetBackground(pc::Black);
  LowIntensity();
  MoveCursor(1, pc::ScreenRows);
  WriteText(Message);
  ClearToEndOfLine();
  EndProgram(0);
}

}  // namespace

std::uint8_t GetKey() {
  std::uint8_t code = ReadKey();
  if (code == 0 && KeyAvailable()) {
    code = ReadKey();
    if (code < ExtendedBase) code = static_cast<std::uint8_t>(code + ExtendedBase);
  }
  // After the folding, so only a typed Ctrl-C is 3.
  if (code == CtrlC) AbortWithMessage("Program terminated by user");
  return code;
}
