// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// UTF-8 both ways: the characters a host sends (to a terminal, to a page),
// and the ones a keyboard sends (a terminal's bytes, a desktop's text events).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hosts::utf8 {

void Append(std::string& out, char32_t ch);

// The character at the start of bytes.
struct Decoded {
  enum class Kind {
    Character,   // ch, taking length bytes
    Incomplete,  // bytes end inside the character: wait for the rest
    Invalid,     // not a character: length bytes are to be dropped
  };
  Kind kind;
  char32_t ch = 0;
  std::size_t length = 0;
};
Decoded Decode(std::string_view bytes);  // bytes is not empty

// The characters of a whole text, such as a desktop's text event: bytes
// that are no character, and a character cut off at the end, are dropped.
std::u32string Characters(std::string_view bytes);

}  // namespace hosts::utf8
