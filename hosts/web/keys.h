// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// Browser keys as the PC's: a KeyboardEvent's code, its modifiers and the
// character the player's layout typed become a stroke of the shared key
// table, packed into one number the page can hold until the game takes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "hosts/keyboard/keytable.h"

namespace hosts::web {

// code is KeyboardEvent.code; typed the character of KeyboardEvent.key
// when it is one character (0 otherwise); an empty code is text typed with no
// key. Nothing for keys the PC does not have, or text code page 437 lacks.
std::optional<pc::Stroke> StrokeOf(std::string_view code, unsigned modifiers, char32_t typed);

// A stroke as one non-negative number, and back.
int PackStroke(const pc::Stroke& stroke);
pc::Stroke UnpackStroke(int packed);

}  // namespace hosts::web
