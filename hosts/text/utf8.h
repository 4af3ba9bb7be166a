// UTF-8 both ways: the characters the terminal is sent, and the ones its
// keyboard sends.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pc::utf8 {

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
Decoded Decode(std::string_view bytes);

}  // namespace pc::utf8
