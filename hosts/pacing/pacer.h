// The pacing of a real-time host: how the machine's waits of pc/host.h
// become waits in real time, written once for every host that shows the
// machine to a person (the terminal, the window, the page).
//
// The machine's clock follows the host's real time, less the time the
// program was held (the job suspended, the terminal too small):
//   - a delay waits for its absolute deadline. A late wake-up is not the
//     machine falling behind: the next deadline, set from this one, comes
//     that much sooner, so that delays and tones keep their machine lengths
//     and a run of delays keeps to real time. The clock is caught up only
//     where the program waits for a key or passes a sync point;
//   - a key test that found nothing waits KeyTestWaitNs for a key, or
//     ProgramWaitsNs when nothing moved the clock since the last test (the
//     program does nothing but test: it is waiting for a key);
//   - a key wait waits for a key or a break as long as it takes;
//   - a sync point waits until real time has reached the machine's;
//   - every wait wakes at the next change of what the screen blinks, and
//     shows it.
// A host supplies its clock, a wait for its events and its drawing, and
// the rest of pc::Host (the bell, the speaker, the end):
//
//   class MyHost final : public pacing::RealTimeHost {
//     std::uint64_t RealNs() const override { ... }
//     void AwaitEvents(Machine& m, std::optional<std::uint64_t> untilNs, bool keyEnds) override { ... }
//     void Present(Machine& m, pacing::BlinkPhase phase, bool keyWanted) override { ... }
//     pacing::Blinking Blinks() const override { ... }
//   };
#pragma once

#include <cstdint>
#include <optional>

#include "hosts/pacing/blink.h"
#include "pc/host.h"

namespace hosts::pacing {

// What a host gives the pacer.
class PacedHost {
 public:
  virtual ~PacedHost() = default;
  // Real time in ns since the host started: the blink's first frame.
  virtual std::uint64_t RealNs() const = 0;
  // Waits for the host's events (keys, signals, the window's own) until
  // untilNs in real time, or as long as it takes without one, and hands the
  // machine the keys and breaks that came. May return early, and may Halt
  // the machine. keyEnds: a key ends the wait (hosts whose every event
  // ends it may ignore this).
  virtual void AwaitEvents(pc::Machine& machine, std::optional<std::uint64_t> untilNs, bool keyEnds) = 0;
  // Shows what changed on the screen; keyWanted: the program waits for a key.
  virtual void Present(pc::Machine& machine, BlinkPhase phase, bool keyWanted) = 0;
  // What the host shows now that blinks.
  virtual Blinking Blinks() const = 0;
  // The program may not run now (the terminal is too small to show it).
  virtual bool Holds(const pc::Machine& machine) const {
    (void)machine;
    return false;
  }
  // The program waits for a key (it reads one, or does nothing but test).
  virtual void KeyWanted(pc::Machine& machine) { (void)machine; }
};

class Pacer {
 public:
  // A key test that found nothing waits this long for a key: short enough
  // that a program polling the keyboard between its work keeps its pace,
  // long enough to use no CPU.
  static constexpr std::uint64_t KeyTestWaitNs = 5'000'000;
  // A program that does nothing but test for a key waits for one: it may
  // sleep longer between tests, as a key still ends the wait at once.
  static constexpr std::uint64_t ProgramWaitsNs = 50'000'000;

  explicit Pacer(PacedHost& host) : host_(host) {}

  // The waits of pc::Host.
  void WaitUntil(pc::Machine& machine, std::uint64_t untilNs);
  void KeyTestFoundNothing(pc::Machine& machine);
  void WaitForKey(pc::Machine& machine);
  void SyncPoint(pc::Machine& machine);
  // Before a sound: the screen shows what the program wrote, and real time
  // has reached the machine's (a busy program runs up to a sync period
  // ahead), so that the sound starts when the machine says.
  void BeforeSound(pc::Machine& machine);

  // The machine's view of real time: real time less the time held.
  std::uint64_t ClockNs() const { return host_.RealNs() - heldNs_; }
  // The program stood still for ns of real time (the job was suspended).
  void Held(std::uint64_t ns) { heldNs_ += ns; }
  // The machine's clock reads ns from now on (a run played on from its
  // record, a replay paused or skipped ahead): the time held may be less
  // than none, and the sums with it wrap as unsigned numbers do.
  void SetClock(std::uint64_t ns) { heldNs_ = host_.RealNs() - ns; }
  std::uint64_t HeldNs() const { return heldNs_; }
  // The blink as it stands now.
  BlinkPhase Phase() const;
  // Shows the screen as it stands.
  void Present(pc::Machine& machine, bool keyWanted = false);

 private:
  // Waits once for events until untilNs (machine time) or, without, as
  // long as it takes, but no longer than the blink's next change; shows the
  // blink if it changed.
  void Await(pc::Machine& machine, std::optional<std::uint64_t> untilNs, bool keyEnds, bool keyWanted);
  // While the host holds the program, it waits for events and its clock stands still.
  void HoldWhileHeld(pc::Machine& machine);
  void CatchUp(pc::Machine& machine) { machine.CatchUp(ClockNs()); }

  PacedHost& host_;
  std::uint64_t heldNs_ = 0;
  std::uint64_t lastKeyTestClockNs_ = 0;  // the machine's clock as the last key test left it
  BlinkPhase shownPhase_;                 // the blink as last shown
};

// A host whose waits are the pacer's.
class RealTimeHost : public pc::Host, protected PacedHost {
 public:
  void WaitUntil(pc::Machine& machine, std::uint64_t untilNs) final { pacer_.WaitUntil(machine, untilNs); }
  void KeyTestFoundNothing(pc::Machine& machine) final { pacer_.KeyTestFoundNothing(machine); }
  void WaitForKey(pc::Machine& machine) final { pacer_.WaitForKey(machine); }
  void SyncPoint(pc::Machine& machine) final { pacer_.SyncPoint(machine); }
  // The pacing, for a replay that keeps the record's time on this host.
  Pacer& Pacing() { return pacer_; }

 protected:
  Pacer pacer_{*this};
};

}  // namespace hosts::pacing
