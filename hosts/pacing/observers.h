// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The observers of one run (pc/observer.h), as every host tells them: a
// screen once, when it is new, when the program starts or stops reading or
// testing for a key on it, or reads again after keys came (even if they
// changed nothing); every key and break handed to the machine; and every
// change of the speaker.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "pc/host.h"
#include "pc/observer.h"

namespace hosts::pacing {

class Observers {
 public:
  // Not owned; heard in the order added.
  void Add(pc::Observer& observer) { list_.push_back(&observer); }
  // The screen is shown now; keyWanted: the program waits for a key.
  void Shown(const pc::Machine& machine, bool keyWanted);
  // The host hands the machine these, as one batch.
  void Delivered(const pc::Machine& machine, std::span<const pc::Stroke> strokes);
  void Sounded(unsigned hz, std::uint64_t atNs);
  void Ended(int exitCode);

 private:
  std::vector<pc::Observer*> list_;
  std::optional<pc::ScreenSnapshot> told_;  // the screen as last told
  bool toldKeyWanted_ = false;
  bool keysCame_ = false;  // since the last telling
};

}  // namespace hosts::pacing
