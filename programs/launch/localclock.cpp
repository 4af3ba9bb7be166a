// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "programs/launch/localclock.h"

#include <chrono>
#include <ctime>

namespace launch {

// Reads the system clock once and builds the local time of day from it, so seconds and
// milliseconds belong together.
std::uint64_t LocalTimeOfDayMs() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  // At 01:02:03.004 this is (3600 + 120 + 3) * 1000 + 4 = 3723004.
  return (static_cast<std::uint64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 1000 +
         static_cast<std::uint64_t>(ms);
}

}  // namespace launch
