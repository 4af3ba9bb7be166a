// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "hosts/pacing/observers.h"

namespace hosts::pacing {

// Relays a run's screens, keys, tones and end to the observers in list order. Shown skips a screen
// equal to told_ with the same keyWanted, unless a key is wanted and Delivered has set keysCame_
// since; each telling clears that flag.
void Observers::Shown(const pc::Machine& machine, bool keyWanted) {
  // With nobody listening, the snapshot is not taken.
  if (list_.empty()) return;
  const pc::ScreenSnapshot screen = machine.Snapshot();
  if (told_ == screen && keyWanted == toldKeyWanted_ && !(keyWanted && keysCame_)) return;
  told_ = screen;
  toldKeyWanted_ = keyWanted;
  keysCame_ = false;
  for (pc::Observer* observer : list_) observer->Shown(screen, keyWanted, machine.NowNs());
}

void Observers::Delivered(const pc::Machine& machine, std::span<const pc::Stroke> strokes) {
  for (const pc::Stroke& stroke : strokes) {
    if (stroke.kind == pc::Stroke::Kind::None) continue;
    // Breaks count too, but a batch of only None strokes leaves this unset.
    keysCame_ = true;
    for (pc::Observer* observer : list_) {
      if (stroke.kind == pc::Stroke::Kind::Break) {
        observer->BreakDelivered(machine.NowNs());
      } else {
        observer->KeyDelivered(stroke.key, machine.NowNs());
      }
    }
  }
}

void Observers::Sounded(unsigned hz, std::uint64_t atNs) {
  for (pc::Observer* observer : list_) observer->Sounded(hz, atNs);
}

void Observers::Ended(int exitCode) {
  for (pc::Observer* observer : list_) observer->Ended(exitCode);
}

}  // namespace hosts::pacing
