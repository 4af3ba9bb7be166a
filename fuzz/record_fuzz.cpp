// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// A run's record, as any bytes: read, and when it is read as a run, written
// again to the same text and replayed headless on the game, which ends or
// says where the record and the run part.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "game/program.h"
#include "record/format.h"
#include "record/replay.h"

namespace {

// The same inputs at the same points of the run, wherever their lines stand
// (a step of the clock and the strokes of its host call may share a line).
bool SameInputs(const record::Run& a, const record::Run& b) {
  if (a.events.size() != b.events.size() || a.clockMs != b.clockMs || a.adapter != b.adapter ||
      a.computer != b.computer)
    return false;
  for (std::size_t i = 0; i < a.events.size(); ++i) {
    record::Event one = a.events[i], other = b.events[i];
    one.line = other.line = 0;
    if (one != other) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = record::Parse(text);
  const auto* run = std::get_if<record::Run>(&parsed);
  if (run == nullptr) {
    if (std::get<record::Refusal>(parsed).what.empty()) std::abort();
    return 0;
  }
  const auto again = record::Parse(record::Text(*run));
  const auto* reread = std::get_if<record::Run>(&again);
  if (reread == nullptr || !SameInputs(*reread, *run)) std::abort();
  record::ReplayPc replay(*run);
  replay.Run(VelnMain);
  return 0;
}
