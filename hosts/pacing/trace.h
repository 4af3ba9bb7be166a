// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The one trace of a run for tests, written as an observer by the pacing of
// every real-time host when VELN_TRACE names a file. Line by line, each
// record flushed whole:
//   wait MACHINE_NS MONOTONIC_NS   the screen at a new key wait, or
//   shown MACHINE_NS MONOTONIC_NS  the screen as a sound starts, when new;
//     then the cursor: COLUMN ROW START END VISIBLE VIDEO_MODE (0-based),
//     and 25 rows of 160 hexadecimal byte pairs (character, attribute);
//   tone HZ MACHINE_NS MONOTONIC_NS  the speaker from then on (0: silent);
//   ended EXIT_CODE                the program has ended.
// The monotonic clock is the one test drivers read (CLOCK_MONOTONIC); a
// bell's end is written as it starts, at its machine time.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "pc/observer.h"

namespace hosts::pacing {

class Trace final : public pc::Observer {
 public:
  explicit Trace(std::FILE* file) : file_(file) {}
  ~Trace() override;
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;
  // The trace VELN_TRACE names, if any (and if the file can be made).
  static std::unique_ptr<Trace> FromEnvironment();

  void Shown(const pc::ScreenSnapshot& screen, bool keyWanted, std::uint64_t atNs) override;
  void Sounded(unsigned hz, std::uint64_t atNs) override;
  void Ended(int exitCode) override;

 private:
  void Write(const char* kind, const pc::ScreenSnapshot& screen, std::uint64_t atNs);

  std::FILE* file_;
  std::optional<pc::ScreenSnapshot> shown_;    // the last screen shown
  std::optional<pc::ScreenSnapshot> written_;  // the last screen written
};

}  // namespace hosts::pacing
