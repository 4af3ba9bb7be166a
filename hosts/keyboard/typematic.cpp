// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "hosts/keyboard/typematic.h"

#include <algorithm>

namespace hosts::keyboard {

void Typematic::Press(std::uint16_t usage, pc::Stroke stroke, std::uint64_t nowNs) {
  held_ = Held{usage, stroke, nowNs + DelayNs};
}

void Typematic::Release(std::uint16_t usage) {
  if (held_ && held_->usage == usage) held_.reset();
}

int Typematic::Due(std::uint64_t nowNs) {
  if (!held_ || nowNs < held_->nextNs) return 0;
  const std::uint64_t repeats = (nowNs - held_->nextNs) / PeriodNs + 1;
  held_->nextNs += repeats * PeriodNs;
  // The keyboard sends on while nobody reads; the PC's buffer keeps what fits.
  return static_cast<int>(std::min<std::uint64_t>(repeats, pc::Machine::PcBufferKeys));
}

std::optional<std::uint64_t> Typematic::NextNs() const {
  if (!held_) return std::nullopt;
  return held_->nextNs;
}

}  // namespace hosts::keyboard
