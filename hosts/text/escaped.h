// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// Text from outside (an argument, an environment variable, a display's
// name) as it may be written back to a terminal in a message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hosts {

// What an echo of outside text (an argument, TERM) may take of a terminal:
// enough to recognise it, never a screenful.
inline constexpr std::size_t EchoLimit = 100;

// text as it may be shown on a terminal: a backslash, control characters
// (C0, DEL and C1), the bidirectional controls and separators that reorder
// or break the line around them (U+202E, U+2028) and bytes that are not
// UTF-8 become visible escapes (\\, \e, \n, \x01, \u009b, \u202e, \xff), so
// an argument echoed in a message never drives the terminal; other
// characters stay as they are. Text whose escaped form passes maxBytes is
// cut there, at a character's end, and "..." follows.
std::string Escaped(std::string_view text, std::size_t maxBytes = std::string_view::npos);

}  // namespace hosts
