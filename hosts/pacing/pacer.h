// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The pacing of a real-time host: how the machine's calls of pc/host.h
// become waits, sounds and frames in real time, written once for every host
// that shows the machine to a person (the terminal, the window, the page).
//
// The machine's clock follows the host's real time, less the time the
// program was held (the job suspended, the terminal too small):
//   - a delay waits for its absolute deadline. A late wake-up is not the
//     machine falling behind: the next deadline, set from this one, comes
//     that much sooner, so that delays and tones keep their machine lengths
//     and a run of delays keeps to real time. The clock is caught up only
//     where the program waits for a key (blocking: or passes a sync point);
//   - blocking, a key test that found nothing waits KeyTestWaitNs for a
//     key; when nothing moved the clock since the last test, the program
//     does nothing but test: it is waiting for a key, and the wait lasts
//     until one (in steps the machine sees that itself);
//   - a key wait waits for a key or a break as long as it takes;
//   - a busy program runs up to a sync period apart from real time: in
//     steps each slice runs to real time and the next comes a sync period
//     later, blocking it waits at each sync point for real time to reach
//     it; every change of the speaker comes once real time has reached the
//     machine's, the screen shown first;
//   - every wait wakes at the next change of what the screen blinks, and
//     shows it.
// The pacer turns all deadlines, the host's own among them, into one
// timeout for the host's event wait, and tells the observers what was shown
// and sounded.
//
// The terminal and the window run the program in steps (Run), this loop
// owning them: after a step that ends at a delay it waits until the
// delay's end, after a key wait for a key as long as it takes, and after a
// busy program's step a sync period; the program takes no step while the
// host holds it. The page runs it with Machine::Run, and the calls of
// pc::Host below block instead; both wait in the same way.
//
// A host supplies its clock, a wait for its events, its drawing and its
// speaker, and sets itself up and down in Open and Close; a program runs it
// through Start and Finish:
//
//   class MyHost final : public pacing::RealTimeHost {
//     std::uint64_t RealNs() const override { ... }
//     void AwaitEvents(pc::Machine& m, const pacing::EventWait& wait) override { ... }  // wait.TimeoutMs()
//     void Present(pc::Machine& m, pacing::BlinkPhase phase, bool keyWanted) override { ... }
//     pacing::Blinking Blinks() const override { ... }
//     void Sound(pc::Machine& m, const pacing::Tone& tone) override { ... }
//     bool Open(pc::Machine& m) override { ... }
//     void Close(pc::Machine& m, const pacing::Ending& ending) override { ... }
//   };
//
//   MyHost host;
//   pc::Machine machine(host, config);
//   if (!host.Start(machine)) return 2;
//   const int code = host.Run(machine, VelnMain);
//   host.Finish(machine, {code, ExitReportLine(code)});
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "hosts/pacing/blink.h"
#include "hosts/pacing/observers.h"
#include "pc/host.h"
#include "pc/observer.h"

namespace hosts::pacing {

// One wait for the host's events, as the pacer has worked it out.
struct EventWait {
  std::optional<std::uint64_t> timeoutNs;  // from now; none: as long as it takes without an event
  bool keyEnds = false;                    // a key ends the wait (hosts whose every event ends it may ignore this)
  // The timeout in whole milliseconds, rounded up so that a deadline is
  // never woken for early and spun on; -1 for none (as poll and SDL take it).
  int TimeoutMs() const;
  // A wait until deadlineNs (none: for ever), from nowNs on the same clock.
  static EventWait Until(std::optional<std::uint64_t> deadlineNs, std::uint64_t nowNs, bool keyEnds = false);
};

// A change of the speaker, on the machine's clock.
struct Tone {
  unsigned hz = 0;  // 0: silent
  std::uint64_t atNs = 0;
  // The bell's tone knows its end; a speaker tone lasts until the next change.
  std::optional<std::uint64_t> untilNs;
};

// How a run ended, as the host shows it once the program is over.
struct Ending {
  int exitCode = 0;
  std::string report;      // the exit report's line; empty for none
  bool keepShown = false;  // the last screen stays until the player dismisses it
};

// Every host that shows the machine to a person in real time. The calls of
// pc::Host are the pacing's; a host implements the protected part.
class RealTimeHost : public pc::Host {
 public:
  // Blocking, a key test that found nothing waits this long for a key:
  // short enough that a program polling the keyboard between its work
  // keeps its pace, long enough to use no CPU.
  static constexpr std::uint64_t KeyTestWaitNs = 5'000'000;
  // A busy program runs in slices this long, as the machine's sync points come.
  static constexpr std::uint64_t SyncPeriodNs = 16'000'000;

  RealTimeHost();
  ~RealTimeHost() override;

  // Sets the host up (Open) before the machine runs; the clock and the
  // blink start here. False if the host cannot show the machine (it has
  // said why).
  bool Start(pc::Machine& machine);
  // After the run: the last screen is shown whole, and the host says how
  // the run ended and lets go of what it holds (Close).
  void Finish(pc::Machine& machine, const Ending& ending);

  // observer hears every screen shown (not a blink's phase alone), every
  // key wait, every key and break handed to the machine and every change
  // of the speaker; it outlives the host.
  void Watch(pc::Observer& observer) { observers_.Add(observer); }

  // The machine's view of real time, and a new reading of it from now on,
  // for a replay that keeps its record's time on this host (a run played
  // on from its record, a replay paused or skipped ahead): the time held
  // may then be less than none, and the sums with it wrap as unsigned
  // numbers do.
  std::uint64_t MachineClockNs() const { return ClockNs(); }
  void SetClock(std::uint64_t ns) { heldNs_ = RealNs() - ns; }
  // A replay's key wait, which its record gives rather than this host: the
  // screen is shown and the observers hear of the wait.
  void ShowKeyWait(pc::Machine& machine) { Show(machine, true); }

  // --- in steps ---
#ifdef __EMSCRIPTEN__
  // The page runs the program with Machine::Run: a stop is a halt, at once.
  [[noreturn]] static void StopProgram(pc::Machine& machine) { machine.Halt(); }
  static constexpr bool StopDue() { return false; }
#else
  // Runs program on machine in steps until it ends (or is stopped), and
  // returns its exit code. What left it other than its end (an internal
  // error) comes out of here.
  int Run(pc::Machine& machine, const std::function<void()>& program);
  // The same for a program already started (a replay that goes on live).
  int RunSteps(pc::Machine& machine);
  // One step, to ns on the machine's clock; the program is stopped first if
  // the host asked for that between steps.
  pc::Step StepTo(pc::Machine& machine, std::uint64_t ns);
  // Stops the program as it stands: at once from inside a host call (as
  // Halt does), else before its next step, every wait ending meanwhile.
  void StopProgram(pc::Machine& machine);
  bool StopDue() const { return stopDue_; }
#endif

  // --- pc::Host ---
  void WaitUntil(pc::Machine& machine, std::uint64_t untilNs) final;
  void KeyTestFoundNothing(pc::Machine& machine) final;
  void WaitForKey(pc::Machine& machine) final;
  void SyncPoint(pc::Machine& machine) final;
  void Bell(pc::Machine& machine) final;
  void Speaker(pc::Machine& machine, unsigned hz) final;
  void ProgramEnded(pc::Machine& machine, int exitCode) final;

 protected:
  // --- what a host supplies ---
  // Real time in ns since Start: the blink's first frame.
  virtual std::uint64_t RealNs() const = 0;
  // Waits for the host's events (keys, signals, the window's own) for at
  // most wait's timeout, and hands the machine the keys and breaks that
  // came. May return early, and may Halt the machine.
  virtual void AwaitEvents(pc::Machine& machine, const EventWait& wait) = 0;
  // Shows what changed on the screen; keyWanted: the program reads or
  // tests for a key (as the observers hear it).
  virtual void Present(pc::Machine& machine, BlinkPhase phase, bool keyWanted) = 0;
  // What the host shows now that blinks.
  virtual Blinking Blinks() const = 0;
  // The speaker changes, at tone.atNs on the machine's clock, which real
  // time has reached (less the time held).
  virtual void Sound(pc::Machine& machine, const Tone& tone) = 0;
  virtual bool Open(pc::Machine& machine) = 0;
  virtual void Close(pc::Machine& machine, const Ending& ending) = 0;
  // A time of the host's own, in real time, that a wait must wake for (a
  // lone Esc's end, a key's next repeat).
  virtual std::optional<std::uint64_t> OwnDeadlineNs() const { return std::nullopt; }
  // The program may not run now (the terminal is too small to show it).
  virtual bool Holds(const pc::Machine& machine) const {
    (void)machine;
    return false;
  }
  // The program waits for a key (it reads one, or does nothing but test).
  virtual void KeyWanted(pc::Machine& machine) { (void)machine; }

  // --- what the pacing gives a host ---
  // The machine's view of real time: real time less the time held.
  std::uint64_t ClockNs() const { return RealNs() - heldNs_; }
  // The program stood still for ns of real time (the job was suspended).
  void Held(std::uint64_t ns) { heldNs_ += ns; }
  // The blink as it stands now.
  BlinkPhase Phase() const;
  // Shows the screen as it stands, and tells the observers.
  void Show(pc::Machine& machine, bool keyWanted = false);
  // Hands the machine what came in one look at the host's events, as one
  // batch, and tells the observers of each key and break.
  void HandOver(pc::Machine& machine, std::span<const pc::Stroke> strokes);
  // The program has ended: its last screen is shown whole, nothing blinks.
  bool Ended() const { return ended_; }

 private:
  // Waits once for events until untilNs (machine time) or, without, as
  // long as it takes, but no longer than the blink's next change or the
  // host's own deadline; shows the blink if it changed.
  void Await(pc::Machine& machine, std::optional<std::uint64_t> untilNs, bool keyEnds, bool keyWanted);
  // While the host holds the program, it waits for events and its clock stands still.
  void HoldWhileHeld(pc::Machine& machine);
  // Shows the screen, then waits until real time has reached untilNs on the machine's clock.
  void KeepUp(pc::Machine& machine, std::uint64_t untilNs);
  void CatchUp(pc::Machine& machine) { machine.CatchUp(ClockNs()); }
  void Sounded(pc::Machine& machine, const Tone& tone);

  std::uint64_t heldNs_ = 0;
  std::uint64_t lastKeyTestClockNs_ = 0;  // the machine's clock as the last key test left it
  BlinkPhase shownPhase_;                 // the blink as last shown
  bool ended_ = false;
#ifndef __EMSCRIPTEN__
  bool stepping_ = false;  // the program runs in steps
  bool inStep_ = false;    // and a step is going on: the host was called from inside the program
  bool stopDue_ = false;   // the host stopped the program between steps
#endif
  Observers observers_;
};

}  // namespace hosts::pacing
