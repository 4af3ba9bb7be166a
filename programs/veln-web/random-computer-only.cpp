// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The look-ahead's place in the web page's small module, which plays only
// against the random computer: the page starts a run against the strong
// one with its whole module, and the small one never chooses it (main.cpp).
#include <cstdint>
#include <cstdlib>

#include "game/lookahead.h"

std::int32_t PickByLookAhead(std::uint8_t) { std::abort(); }
