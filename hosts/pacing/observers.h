// The observers of one run (pc/observer.h), as every host tells them: a
// screen once, when it is new or the program starts a new wait for a key
// on it (one after keys came is new even if they changed nothing), and
// every change of the speaker.
#pragma once

#include <optional>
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
  // Keys came for the program.
  void KeysCame() { keysCame_ = true; }
  void Sounded(unsigned hz, std::uint64_t atNs);

 private:
  std::vector<pc::Observer*> list_;
  std::optional<pc::ScreenSnapshot> told_;  // the screen as last told
  bool toldKeyWanted_ = false;
  bool keysCame_ = false;  // since the last telling
};

}  // namespace hosts::pacing
