// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// What the machine did, as a log a test can read back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pc {

enum class EventKind : std::uint8_t {
  SpeakerOn,  // value: Hz
  SpeakerOff,
  Bell,
  CursorShape,   // value: start * 256 + end
  Interrupts,    // value: 1 enabled, 0 disabled
  PortRead,      // port, value: what was read
  Store,         // segment, offset, value: the word; retrace
  MoveToScreen,  // segment, value: bytes
  MoveFromScreen,
  Delay,  // value: ms
};

struct Event {
  EventKind kind;
  std::uint64_t timeNs = 0;
  std::uint32_t value = 0;
  std::uint16_t segment = 0;  // or the port
  std::uint16_t offset = 0;
  std::int64_t retrace = -1;
};

struct EventLog {
  std::vector<Event> events;
  void Add(const Event& e) { events.push_back(e); }
  std::size_t Count(EventKind kind) const {
    std::size_t n = 0;
    for (const Event& e : events) n += e.kind == kind;
    return n;
  }
};

}  // namespace pc
