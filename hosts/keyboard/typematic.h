// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The keyboard's own repeat: a key held down is sent again after half a
// second, then 10.9 times a second, as the PC keyboard does by default,
// whatever repeat rate the host's desktop has set. Only the key pressed
// last repeats, and only while it is held.
//
//   Typematic repeat;
//   repeat.Press(0x04, stroke, nowNs);
//   for (int n = repeat.Due(laterNs); n > 0; --n) machine.Deliver(repeat.stroke());
#pragma once

#include <cstdint>
#include <optional>

#include "pc/host.h"

namespace hosts::keyboard {

class Typematic {
 public:
  static constexpr std::uint64_t DelayNs = 500'000'000;
  static constexpr std::uint64_t PeriodNs = 91'743'119;  // 10.9 a second

  // usage went down and gave stroke (its first is the caller's).
  void Press(std::uint16_t usage, pc::Stroke stroke, std::uint64_t nowNs);
  void Release(std::uint16_t usage);
  void Stop() { held_.reset(); }

  // How many repeats fell due up to nowNs since the last call, at most as
  // many as the PC's keyboard buffer holds (Machine::PcBufferKeys).
  int Due(std::uint64_t nowNs);
  // When the next repeat falls due, if a key is held.
  std::optional<std::uint64_t> NextNs() const;
  pc::Stroke stroke() const { return held_ ? held_->stroke : pc::Stroke{}; }

 private:
  struct Held {
    std::uint16_t usage = 0;
    pc::Stroke stroke;
    std::uint64_t nextNs = 0;
  };
  std::optional<Held> held_;
};

}  // namespace hosts::keyboard
