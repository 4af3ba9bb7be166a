// Code page 437, the PC's character set, in Unicode: what each of its 256
// codes shows, for every host that turns codes into glyphs or text.
#pragma once

#include <cstdint>

namespace pc {

// The Unicode character code page 437 shows for code (0 and 32 both blank).
char32_t UnicodeOfCp437(std::uint8_t code);

}  // namespace pc
