// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// Code page 437, the PC's character set, in Unicode both ways: what each
// of its 256 codes shows, for every host that turns codes into glyphs or
// text, and the code a typed character stands for.
#pragma once

#include <cstdint>
#include <optional>

namespace hosts {

// The Unicode character code page 437 shows for code (0 and 32 both blank).
char32_t UnicodeOfCp437(std::uint8_t code);

// The code a typed Unicode character stands for, if code page 437 has it.
// Only printable characters count: the glyphs of the control codes 1..31
// and 127 are not typed as those codes.
std::optional<std::uint8_t> Cp437Of(char32_t ch);

}  // namespace hosts
