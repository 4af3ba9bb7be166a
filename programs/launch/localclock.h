// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The computer's own clock as the PC's time of day: a host starts the
// machine's clock at this reading, so the game's seed differs run by run.
#pragma once

#include <cstdint>

namespace launch {

// Milliseconds since local midnight.
std::uint64_t LocalTimeOfDayMs();

}  // namespace launch
