#include "hosts/pacing/pacer.h"

#include <algorithm>

namespace hosts::pacing {

BlinkPhase Pacer::Phase() const { return PhaseAt(std::chrono::nanoseconds(static_cast<std::int64_t>(host_.RealNs()))); }

void Pacer::Present(pc::Machine& machine, bool keyWanted) {
  shownPhase_ = Phase();
  host_.Present(machine, shownPhase_, keyWanted);
}

void Pacer::Await(pc::Machine& machine, std::optional<std::uint64_t> untilNs, bool keyEnds, bool keyWanted) {
  std::optional<std::uint64_t> wakeNs;
  if (untilNs) wakeNs = *untilNs + heldNs_;
  if (const auto blink = NextChangeNs(host_.RealNs(), host_.Blinks()))
    wakeNs = std::min(wakeNs.value_or(*blink), *blink);
  host_.AwaitEvents(machine, wakeNs, keyEnds);
  if (host_.Blinks() != Blinking::Nothing && Phase() != shownPhase_) Present(machine, keyWanted);
}

void Pacer::HoldWhileHeld(pc::Machine& machine) {
  if (!host_.Holds(machine)) return;
  const std::uint64_t from = host_.RealNs();
  while (host_.Holds(machine)) host_.AwaitEvents(machine, std::nullopt, false);
  heldNs_ += host_.RealNs() - from;
}

void Pacer::WaitUntil(pc::Machine& machine, std::uint64_t untilNs) {
  HoldWhileHeld(machine);
  Present(machine);
  while (ClockNs() < untilNs) {
    Await(machine, untilNs, false, false);
    HoldWhileHeld(machine);
  }
}

void Pacer::KeyTestFoundNothing(pc::Machine& machine) {
  HoldWhileHeld(machine);
  // Nothing moved the machine's clock since the last key test: the program does nothing but test.
  const bool waitsForKey = machine.NowNs() == lastKeyTestClockNs_;
  Present(machine, true);
  if (waitsForKey) host_.KeyWanted(machine);
  Await(machine, ClockNs() + (waitsForKey ? ProgramWaitsNs : KeyTestWaitNs), true, true);
  HoldWhileHeld(machine);
  CatchUp(machine);
  lastKeyTestClockNs_ = machine.NowNs();
}

void Pacer::WaitForKey(pc::Machine& machine) {
  HoldWhileHeld(machine);
  Present(machine, true);
  while (machine.PendingKeys() == 0 && !machine.BreakPending()) {
    host_.KeyWanted(machine);
    Await(machine, std::nullopt, true, true);
    HoldWhileHeld(machine);
  }
  CatchUp(machine);
}

void Pacer::SyncPoint(pc::Machine& machine) {
  HoldWhileHeld(machine);
  Present(machine);
  while (ClockNs() < machine.NowNs()) {
    Await(machine, machine.NowNs(), false, false);
    HoldWhileHeld(machine);
  }
  CatchUp(machine);
}

void Pacer::BeforeSound(pc::Machine& machine) {
  HoldWhileHeld(machine);
  Present(machine);  // what the program wrote before the sound is seen while it sounds
  while (ClockNs() < machine.NowNs()) {
    Await(machine, machine.NowNs(), false, false);
    HoldWhileHeld(machine);
  }
}

}  // namespace hosts::pacing
