// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "hosts/pacing/pacer.h"

#include <algorithm>
#include <utility>

namespace hosts::pacing {

int EventWait::TimeoutMs() const {
  if (!timeoutNs) return -1;
  return static_cast<int>(std::min<std::uint64_t>((*timeoutNs + 999'999) / 1'000'000, 24ULL * 3600 * 1000));
}

EventWait EventWait::Until(std::optional<std::uint64_t> deadlineNs, std::uint64_t nowNs, bool keyEnds) {
  if (!deadlineNs) return {std::nullopt, keyEnds};
  return {*deadlineNs > nowNs ? *deadlineNs - nowNs : 0, keyEnds};
}

RealTimeHost::RealTimeHost() = default;
RealTimeHost::~RealTimeHost() = default;

bool RealTimeHost::Start(pc::Machine& machine) { return Open(machine); }

void RealTimeHost::Finish(pc::Machine& machine, const Ending& ending) {
  ended_ = true;
  Show(machine);
  observers_.Ended(ending.exitCode);
  Close(machine, ending);
}

BlinkPhase RealTimeHost::Phase() const {
  return PhaseAt(std::chrono::nanoseconds(static_cast<std::int64_t>(RealNs())));
}

void RealTimeHost::Show(pc::Machine& machine, bool keyWanted) {
  shownPhase_ = Phase();
  Present(machine, shownPhase_, keyWanted);
  observers_.Shown(machine, keyWanted);
}

void RealTimeHost::HandOver(pc::Machine& machine, std::span<const pc::Stroke> strokes) {
  observers_.Delivered(machine, strokes);
  machine.Deliver(strokes);
}

void RealTimeHost::Await(pc::Machine& machine, std::optional<std::uint64_t> untilNs, bool keyEnds, bool keyWanted) {
  std::optional<std::uint64_t> wakeNs;
  const auto wakeBy = [&](std::uint64_t ns) { wakeNs = std::min(wakeNs.value_or(ns), ns); };
  if (untilNs) wakeBy(*untilNs + heldNs_);
  if (const auto blink = NextChangeNs(RealNs(), Blinks())) wakeBy(*blink);
  if (const auto own = OwnDeadlineNs()) wakeBy(*own);
  AwaitEvents(machine, EventWait::Until(wakeNs, RealNs(), keyEnds));
  if (Blinks() != Blinking::Nothing && Phase() != shownPhase_) Show(machine, keyWanted);
}

void RealTimeHost::HoldWhileHeld(pc::Machine& machine) {
  if (!Holds(machine)) return;
  const std::uint64_t from = RealNs();
  while (Holds(machine) && !StopDue()) Await(machine, std::nullopt, false, false);
  heldNs_ += RealNs() - from;
}

void RealTimeHost::KeepUp(pc::Machine& machine, std::uint64_t untilNs) {
  HoldWhileHeld(machine);
  Show(machine);
  while (ClockNs() < untilNs && !StopDue()) {
    Await(machine, untilNs, false, false);
    HoldWhileHeld(machine);
  }
}

void RealTimeHost::WaitUntil(pc::Machine& machine, std::uint64_t untilNs) { KeepUp(machine, untilNs); }

void RealTimeHost::KeyTestFoundNothing(pc::Machine& machine) {
  HoldWhileHeld(machine);
  // Nothing moved the machine's clock since the last key test: the program
  // does nothing but test, and only a key (or the blink) can change that.
  const bool waitsForKey = machine.NowNs() == lastKeyTestClockNs_;
  Show(machine, true);
  if (waitsForKey) KeyWanted(machine);
  Await(machine, waitsForKey ? std::nullopt : std::optional(ClockNs() + KeyTestWaitNs), true, waitsForKey);
  HoldWhileHeld(machine);
  CatchUp(machine);
  lastKeyTestClockNs_ = machine.NowNs();
}

void RealTimeHost::WaitForKey(pc::Machine& machine) {
  HoldWhileHeld(machine);
  Show(machine, true);
  while (machine.PendingKeys() == 0 && !machine.BreakPending() && !StopDue()) {
    KeyWanted(machine);
    Await(machine, std::nullopt, true, true);
    HoldWhileHeld(machine);
  }
  CatchUp(machine);
}

void RealTimeHost::SyncPoint(pc::Machine& machine) {
  KeepUp(machine, machine.NowNs());
  CatchUp(machine);
}

// Before a sound real time has reached the machine's (a busy program runs
// up to a sync period ahead), so that it starts when the machine says, and
// what the program wrote before it is seen while it sounds.
void RealTimeHost::Bell(pc::Machine& machine) {
  KeepUp(machine, machine.NowNs());
  const std::uint64_t now = machine.NowNs();
  Sounded(machine, {pc::Machine::BellHz, now, now + pc::Machine::BellToneMs * 1'000'000});
}

void RealTimeHost::Speaker(pc::Machine& machine, unsigned hz) {
  KeepUp(machine, machine.NowNs());
  Sounded(machine, {hz, machine.NowNs(), std::nullopt});
}

void RealTimeHost::Sounded(pc::Machine& machine, const Tone& tone) {
  Sound(machine, tone);
  observers_.Sounded(tone.hz, tone.atNs);
  if (tone.untilNs) observers_.Sounded(0, *tone.untilNs);
}

void RealTimeHost::ProgramEnded(pc::Machine& machine, int) {
  ended_ = true;
  Show(machine);
}

#ifndef __EMSCRIPTEN__

int RealTimeHost::Run(pc::Machine& machine, const std::function<void()>& program) {
  machine.Start(program);
  return RunSteps(machine);
}

// Each step runs what is due by real time now; the waits between are the
// blocking calls' own, made between steps.
int RealTimeHost::RunSteps(pc::Machine& machine) {
  for (;;) {
    HoldWhileHeld(machine);
    const pc::Step step = StepTo(machine, ClockNs());
    switch (step.kind) {
      case pc::Step::Kind::Ended: return step.exitCode;
      case pc::Step::Kind::Key: WaitForKey(machine); break;
      // A busy program's clock stands at real time: the next slice is a sync period on.
      case pc::Step::Kind::Time: KeepUp(machine, step.busy ? step.untilNs + SyncPeriodNs : step.untilNs); break;
    }
  }
}

pc::Step RealTimeHost::StepTo(pc::Machine& machine, std::uint64_t ns) {
  stepping_ = true;
  if (std::exchange(stopDue_, false)) machine.Stop();
  struct InStep {
    bool& flag;
    explicit InStep(bool& f) : flag(f) { flag = true; }
    ~InStep() { flag = false; }
    InStep(const InStep&) = delete;
    InStep& operator=(const InStep&) = delete;
  } inStep(inStep_);
  return machine.RunUntil(ns);
}

void RealTimeHost::StopProgram(pc::Machine& machine) {
  if (!stepping_ || inStep_) machine.Halt();
  stopDue_ = true;
}

#endif

}  // namespace hosts::pacing
