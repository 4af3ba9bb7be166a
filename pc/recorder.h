// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// What watches the machine's inputs: everything the machine takes from
// outside after power-on (each batch of strokes, each time its clock
// catches up with real time, the host's own requests), told as it comes in
// with the point of the run it came at. The machine is otherwise
// deterministic, so these inputs, its configuration and the program decide
// the whole run: a record of them plays the run again.
//
// The point of the run is the machine's count of host calls (HostCalls):
// every input a host hands over comes in during one of them, and a replay
// that hands the same inputs over during the same call gives the same run.
// A step of the clock that nothing saw (the next host call came at once,
// the clock neither moved nor read in between) may be handed over with the
// next one: a program that does nothing but test for a key is kept in a
// line, not one a test.
#pragma once

#include <cstdint>
#include <span>

#include "pc/host.h"

namespace pc {

struct Input {
  enum class Kind : std::uint8_t {
    Strokes,        // strokes: one batch (a batch with no stroke for the PC is not told)
    CatchUp,        // the clock moved on from fromNs to toNs
    BreakRequest,   // the host's own Ctrl-Break (RequestBreak)
    EndRequest,     // someone outside asked the program to end (RequestEnd)
    OutputFailure,  // the host's output failed with code
    Halt,           // the host stopped the machine as it stood
  };
  Kind kind = Kind::Strokes;
  std::uint64_t call = 0;  // the host call it came in: HostCalls() then
  // GCC asks for every member of a brace initialisation without one of its own.
  std::span<const Stroke> strokes = {};  // NOLINT(readability-redundant-member-init)
  std::uint64_t fromNs = 0, toNs = 0;
  int code = 0;
  // CatchUp: the program read the clock (the time of day) since the catch-up
  // told before; the clock as it stood then decided what it did.
  bool clockRead = false;
};

class Recorder {
 public:
  virtual ~Recorder() = default;
  // An input the host hands the machine, before it takes effect; false
  // keeps it from the machine (a replay, whose inputs are the record's).
  // A halt stops the machine whatever the answer.
  virtual bool Took(const Input& input) = 0;
  // The run is over: the program ended with exitCode, or the machine was
  // stopped (halted), after calls host calls.
  virtual void Ended(int exitCode, bool halted, std::uint64_t calls) = 0;
};

}  // namespace pc
