// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "hosts/replay/paced.h"

#include <algorithm>
#include <optional>

namespace hosts::replay {

namespace {

// Stands between the machine and a real-time host while a record plays. Most host calls first ask
// Replaying, and go straight to the live host once a continued run has used up its record; until
// then Play hands over the record's inputs. When watching, WaitFor holds the run to real time, and
// the object is also the machine's recorder, so the viewer's input reaches Took, which sets the
// flags that WaitFor and Run act on. Run does the same work in steps from outside the program.
constexpr std::uint8_t CtrlBackslash = 0x1C;
// Past the record's end a program that does nothing but test for keys is waiting for one.
constexpr int IdleTestsBeforeStop = 1000;

}  // namespace

PacedReplay::PacedReplay(pacing::RealTimeHost& live, const record::Run& run, Mode mode, pc::Recorder* keeper)
    : live_(live), player_(run), mode_(mode), keeper_(keeper) {}

void PacedReplay::Attach(pc::Machine& machine) {
  // Continuing attaches nothing here, so no key steers the replay; the keeper is set when the run
  // goes live.
  if (mode_ == Mode::Watch) machine.SetRecorder(this);
}

bool PacedReplay::Took(const pc::Input& input) {
  switch (input.kind) {
    case pc::Input::Kind::Strokes:
      for (const pc::Stroke& stroke : input.strokes) {
        if (stroke.kind == pc::Stroke::Kind::Break || stroke.key.ch == CtrlBackslash) stop_ = true;
        // Each Space toggles, so two in one batch leave the pause as it was.
        if (stroke.kind == pc::Stroke::Kind::Text && stroke.key.ch == ' ') paused_ = !paused_;
        if (stroke.kind == pc::Stroke::Kind::Key && stroke.key.ch == '\r') skip_ = true;
      }
      return false;
    case pc::Input::Kind::BreakRequest:
    case pc::Input::Kind::EndRequest: stop_ = true; return false;
    case pc::Input::Kind::CatchUp: return false;
    case pc::Input::Kind::OutputFailure:
    case pc::Input::Kind::Halt: return true;
  }
  return false;
}

bool PacedReplay::Replaying(pc::Machine& machine) {
  if (wentLive_) return false;
  if (mode_ == Mode::Continue && player_.UsedUp()) {
    wentLive_ = true;
    // The record ran without waiting, so the live clock is brought to the machine's time before
    // live waits are measured against it.
    live_.SetClock(machine.NowNs());
    machine.SetRecorder(keeper_);
    return false;
  }
  return true;
}

void PacedReplay::Play(pc::Machine& machine) {
  if (mode_ == Mode::Watch) WaitFor(machine, machine.NowNs() + player_.ClockStep(machine.HostCalls()));
  // Detached while the record's inputs go in, so that a recorded Space or Enter is not taken for
  // the viewer's.
  machine.SetRecorder(nullptr);
  player_.Play(machine);
  machine.SetRecorder(mode_ == Mode::Watch ? this : nullptr);
}

void PacedReplay::WaitFor(pc::Machine& machine, std::uint64_t clockNs) {
  pacing::RealTimeHost& pacer = live_;
  for (;;) {
    if (stop_) live_.StopProgram(machine);
    if (live_.StopDue()) return;
    if (paused_) {
      const std::uint64_t now = pacer.MachineClockNs();
      live_.WaitUntil(machine, now + StepNs);
      // Putting the clock back after each short wait makes time stand still, while the wait still
      // lets the next Space in. An Enter pressed meanwhile stays pending until the pause ends.
      pacer.SetClock(now);
      continue;
    }
    if (skip_) {
      skip_ = false;
      // A skip only moves the clock forward, never back.
      if (pacer.MachineClockNs() < clockNs) pacer.SetClock(clockNs);
    }
    if (pacer.MachineClockNs() >= clockNs) return;
    // With 120 ms to go, the waits aim at 50, 50 and 20 ms, and the flags are looked at between
    // them.
    live_.WaitUntil(machine, std::min(clockNs, pacer.MachineClockNs() + StepNs));
  }
}

void PacedReplay::AfterKeyWait(pc::Machine& machine, bool waited) {
  if (wentLive_ || !player_.UsedUp() || machine.PendingKeys() > 0 || machine.BreakPending()) {
    idleTests_ = 0;
    return;
  }
  // A blocking wait ends the replay at once, but key tests must come up empty 1000 times in a row,
  // as any pending key or break resets the count.
  if (waited || ++idleTests_ >= IdleTestsBeforeStop) {
    cutShort_ = true;
    machine.Halt();
  }
}

void PacedReplay::WaitUntil(pc::Machine& machine, std::uint64_t untilNs) {
  if (!Replaying(machine)) return live_.WaitUntil(machine, untilNs);
  if (mode_ == Mode::Watch) WaitFor(machine, untilNs);
  Play(machine);
}

void PacedReplay::KeyTestFoundNothing(pc::Machine& machine) {
  if (!Replaying(machine)) return live_.KeyTestFoundNothing(machine);
  if (mode_ == Mode::Watch) live_.ShowKeyWait(machine);
  Play(machine);
  AfterKeyWait(machine, false);
}

void PacedReplay::WaitForKey(pc::Machine& machine) {
  if (!Replaying(machine)) return live_.WaitForKey(machine);
  if (mode_ == Mode::Watch) live_.ShowKeyWait(machine);
  Play(machine);
  if (mode_ == Mode::Continue && machine.PendingKeys() == 0 && !machine.BreakPending()) {
    // The record's last input came before this wait: the player takes over here.
    if (!Replaying(machine)) live_.WaitForKey(machine);
    return;
  }
  AfterKeyWait(machine, true);
}

void PacedReplay::SyncPoint(pc::Machine& machine) {
  if (!Replaying(machine)) return live_.SyncPoint(machine);
  if (mode_ == Mode::Watch) WaitFor(machine, machine.NowNs());
  Play(machine);
}

void PacedReplay::Bell(pc::Machine& machine) {
  if (!Replaying(machine)) return live_.Bell(machine);
  if (mode_ == Mode::Watch) live_.Bell(machine);
  Play(machine);
}

void PacedReplay::Speaker(pc::Machine& machine, unsigned hz) {
  if (!Replaying(machine)) return live_.Speaker(machine, hz);
  if (mode_ == Mode::Watch) live_.Speaker(machine, hz);
  Play(machine);
}

void PacedReplay::ProgramEnded(pc::Machine& machine, int exitCode) { live_.ProgramEnded(machine, exitCode); }

#ifndef __EMSCRIPTEN__

int PacedReplay::Run(pc::Machine& machine, const std::function<void()>& program) {
  machine.Start(program);
  for (;;) {
    if (!Replaying(machine)) {
      machine.PauseAtCall(std::nullopt);
      return live_.RunSteps(machine);
    }
    if (stop_) live_.StopProgram(machine);
    const record::Event* next = player_.UsedUp() ? nullptr : player_.Next();
    const std::optional<std::uint64_t> call = next != nullptr ? std::optional(next->call) : std::nullopt;
    machine.PauseAtCall(call);
    // Watching, the program keeps to the replay's clock; continuing, it runs to where the record stops.
    const pc::Step step = live_.StepTo(machine, mode_ == Mode::Watch ? live_.MachineClockNs() : ~std::uint64_t{0});
    if (step.kind == pc::Step::Kind::Ended) return step.exitCode;
    if (mode_ == Mode::Watch) {
      if (step.kind == pc::Step::Kind::Key) {
        live_.ShowKeyWait(machine);
      } else {
        WaitFor(machine, step.busy ? step.untilNs + pacing::RealTimeHost::SyncPeriodNs : step.untilNs);
      }
    }
    // Once the record is used up, call is empty and equals no count, so nothing more is played.
    if (!step.busy && call == machine.HostCalls()) {
      try {
        Play(machine);
      } catch (...) {
        // The record's halt, between steps: the program is stopped as it stands.
        if (!machine.Halted()) throw;
        machine.Stop();
      }
    }
    // Watching, a key wait the record gives nothing for is where it stops short.
    const bool waits = step.kind == pc::Step::Kind::Key && machine.PendingKeys() == 0 && !machine.BreakPending();
    if (waits && mode_ == Mode::Watch && player_.UsedUp() && !machine.Halted()) {
      cutShort_ = true;
      // The loop goes on after this, since the exit code comes from the step that reports the end.
      machine.Stop();
    }
  }
}

#endif

}  // namespace hosts::replay
