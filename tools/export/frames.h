// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// A run's record as the screens it showed: replayed headless, each screen
// as the machine showed it, with the moment it came, neighbours that look
// the same merged.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/snapshot.h"
#include "record/format.h"

namespace record_export {

struct Frame {
  pc::ScreenSnapshot screen;
  std::uint64_t atNs = 0;  // machine time it was first shown
  bool keyWanted = false;  // the program waited for a key on it
};

struct Frames {
  std::vector<Frame> frames;
  std::uint64_t endNs = 0;  // the run's end
  int exitCode = 0;
};

// The record's screens; the record must replay (launch::ReadRecord).
Frames FramesOf(const record::Run& run);

}  // namespace record_export
