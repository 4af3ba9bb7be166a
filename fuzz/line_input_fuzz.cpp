// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The console's line input under any key sequence: the first byte picks the
// longest line taken, then every two bytes are one key (scan code, character).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "hosts/headless/headless.h"
#include "screen/console.h"

namespace {
std::size_t MaxLength = 0;
std::string Line;
void ReadOneLine() {
  InitConsole();
  MoveCursor(5, 23);
  Line = ReadLine(MaxLength);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  hosts::HeadlessPc host;
  MaxLength = data[0];
  for (std::size_t i = 1; i + 1 < size; i += 2) host.Press(pc::Key{data[i], data[i + 1]});
  Line.clear();
  host.Run(ReadOneLine);
  if (Line.size() > MaxLength || Line.size() > 126) std::abort();
  if (host.CursorColumn() < 1 || host.CursorColumn() > 80 || host.CursorRow() < 1 || host.CursorRow() > 25)
    std::abort();
  return 0;
}
