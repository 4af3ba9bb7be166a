#include "pc/keys.h"

#include <string_view>

namespace pc {

namespace {
// Letters and digits by the rows of the keyboard, with the scan code of each row's first key.
struct KeyRow {
  std::uint8_t firstScan;
  std::string_view keys;
};
constexpr KeyRow KeyRows[] = {
    {2, "1234567890-="},
    {16, "qwertyuiop[]"},
    {30, "asdfghjkl;'`"},
    {43, "\\zxcvbnm,./"},
};
}  // namespace

std::uint8_t ScanOfCharacter(std::uint8_t ch) {
  if (ch >= 'A' && ch <= 'Z') ch = static_cast<std::uint8_t>(ch - 'A' + 'a');
  switch (ch) {
    case 27: return scan::Esc;
    case 8: return scan::Backspace;
    case 9: return scan::Tab;
    case 13: return scan::Enter;
    case ' ': return 57;
    default: break;
  }
  if (ch >= 1 && ch <= 26) ch = static_cast<std::uint8_t>(ch - 1 + 'a');  // Ctrl with a letter
  for (const KeyRow& row : KeyRows) {
    const std::size_t at = row.keys.find(static_cast<char>(ch));
    if (at != std::string_view::npos) return static_cast<std::uint8_t>(row.firstScan + at);
  }
  return 0;
}

Key KeyOf(std::uint8_t ch) { return Key{ScanOfCharacter(ch), ch}; }

}  // namespace pc
