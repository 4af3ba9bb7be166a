// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The field editor under any key sequence: the first byte is the field's
// width (0..20), the next bytes up to a 0 the printable text it starts
// with, then every two bytes a key (scan code, character).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "editor/editor.h"
#include "hosts/headless/headless.h"
#include "screen/console.h"

namespace {

std::string Text;
std::uint8_t MaxLength = 0;
std::uint8_t LastKey = 0;
bool Returned = false;

void EditOneField() {
  InitConsole();
  CodeSet accepted;
  for (int code = 32; code <= 127; ++code) accepted.set(static_cast<std::size_t>(code));
  CodeSet terminators;
  terminators.set(13).set(27).set('Q');
  EditField(Text, MaxLength, 7, 10, accepted, terminators, 1, 15, LastKey);
  Returned = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  MaxLength = data[0] % 21;
  std::size_t at = 1;
  Text.clear();
  // A field starts with text that could have been typed into it.
  while (at < size && data[at] != 0 && Text.size() < MaxLength) Text.push_back(static_cast<char>(32 + data[at++] % 95));
  while (at < size && data[at] != 0) ++at;
  ++at;
  hosts::HeadlessPc host;
  for (; at + 1 < size; at += 2) host.Press(pc::Key{data[at], data[at + 1]});
  Returned = false;
  host.Run(EditOneField);
  if (Text.size() > MaxLength) std::abort();
  if (Returned) {
    if (LastKey != 13 && LastKey != 27 && LastKey != 'Q') std::abort();
    // The field shows the text, then blanks to its end; the cursor stands behind it.
    for (std::size_t i = 0; i < MaxLength; ++i) {
      const std::uint8_t shown = host.CharAt(7 + static_cast<int>(i), 10);
      const std::uint8_t expected = i < Text.size() ? static_cast<std::uint8_t>(Text[i]) : ' ';
      if (shown != expected) std::abort();
    }
    if (host.CursorColumn() != 7 + MaxLength) std::abort();
  }
  return 0;
}
