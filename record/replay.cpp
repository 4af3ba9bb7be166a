// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "record/replay.h"

#include <algorithm>
#include <string>
#include <utility>

namespace record {

namespace {

using Kind = Event::Kind;

// A cut-short record's end: a program that does nothing but test for keys
// after it is waiting for one.
constexpr int IdleTestsBeforeHalt = 1000;
// Key tests in a row with nothing from the record, as in a day of waiting
// at a prompt: a record whose next input is farther off is none of a run.
constexpr std::uint64_t MaxTestsBetweenInputs = 2'000'000;

pc::MachineConfig ConfigOf(const Run& run, bool keepEvents) {
  pc::MachineConfig config = run.Config();
  config.recordEvents = keepEvents;
  return config;
}

}  // namespace

// Stops at the first event of another call, so an event whose call has already gone by holds back
// everything after it and is left for the mismatch checks to report.
void Player::Play(pc::Machine& machine) {
  while (next_ < run_.events.size()) {
    const Event& event = run_.events[next_];
    if (event.call != machine.HostCalls() || event.kind == Kind::End) return;
    // Stepped on before the event is handed over, because Halt does not return and the event must
    // already count as played.
    ++next_;
    switch (event.kind) {
      case Kind::Strokes: machine.Deliver(event.strokes); break;
      case Kind::CatchUp: machine.CatchUp(machine.NowNs() + event.ns); break;
      case Kind::BreakRequest: machine.RequestBreak(); break;
      case Kind::EndRequest: machine.RequestEnd(); break;
      case Kind::OutputFailure: machine.ReportOutputFailure(event.code); break;
      case Kind::Halt: machine.Halt();
      case Kind::End: break;
    }
  }
}

// Play leaves next_ standing on an End line, so that position too means no input is left.
bool Player::UsedUp() const { return next_ == run_.events.size() || run_.events[next_].kind == Kind::End; }

// Looks ahead without moving next_: with +500, a stroke and +200 next, all at call 40, it gives
// 700 for call 40 and 0 for call 41.
std::uint64_t Player::ClockStep(std::uint64_t call) const {
  std::uint64_t ns = 0;
  for (std::size_t i = next_; i < run_.events.size() && run_.events[i].call == call; ++i)
    if (run_.events[i].kind == Kind::CatchUp) ns += run_.events[i].ns;
  return ns;
}

// A Halt counts as an input here; an End line is passed over.
std::uint64_t Player::LastCall() const {
  const auto last = std::find_if(run_.events.rbegin(), run_.events.rend(),
                                 [](const Event& event) { return event.kind != Kind::End; });
  return last == run_.events.rend() ? 0 : last->call;
}

// The replay and its player both keep a reference to run, so run must outlive them.
ReplayPc::ReplayPc(const record::Run& run, bool keepEvents)
    : run_(run), player_(run), machine_(*this, ConfigOf(run, keepEvents)) {}

int ReplayPc::Run(const std::function<void()>& entry) {
  const int code = machine_.Run(entry);
  // A mismatch set by Part while the program ran stands; the checks below would overwrite it with
  // a later one.
  if (mismatch_) return code;
  if (const Event* next = player_.Next(); next != nullptr && next->kind != Kind::End) {
    mismatch_ = Refusal{next->line, next->kind == Kind::Strokes ? "a key the program never reads: the run is over"
                                                                : "an input after the run's end"};
  } else if (run_.Finished()) {
    const Event& end = run_.events.back();
    const bool halted = machine_.Halted();
    // An End must match in exit code and in host call count, with the machine not halted; a Halt
    // asks only that the machine was halted.
    if (end.kind == Kind::End && (halted || code != end.code || machine_.HostCalls() != end.call)) {
      mismatch_ = Refusal{end.line, halted ? std::string("the run does not end here: it was stopped before")
                                           : "the run does not end so: it ends with exit code " + std::to_string(code)};
    } else if (end.kind == Kind::Halt && !halted) {
      mismatch_ = Refusal{end.line, "the run does not stop here: it ends with exit code " + std::to_string(code)};
    }
  }
  return code;
}

void ReplayPc::Part(int line, std::string what) {
  // Set first, since Halt does not return; callers rely on that and have no return of their own
  // after Part.
  mismatch_ = Refusal{line, std::move(what)};
  machine_.Halt();
}

void ReplayPc::Call(bool keyWanted) {
  // The observer gets the screen as it stood before this call's inputs are played.
  if (observer_ != nullptr) observer_->Shown(machine_.Snapshot(), keyWanted, machine_.NowNs());
  player_.Play(machine_);
  // An empty record gives a default Event, whose kind is Strokes, so the test below fails for it.
  const Event& last = run_.events.empty() ? Event{} : run_.events.back();
  // With an end line at call 120, a call numbered 120 or higher means the program has outrun the
  // record.
  if (player_.UsedUp() && last.kind == Kind::End && machine_.HostCalls() >= last.call)
    Part(last.line, "the run does not end here: it goes on");
}

void ReplayPc::WaitUntil(pc::Machine&, std::uint64_t) {
  // A timed wait is no idle polling, so the count toward the halt starts over.
  idleTests_ = 0;
  Call(false);
}

void ReplayPc::SyncPoint(pc::Machine&) { Call(false); }

void ReplayPc::KeyTestFoundNothing(pc::Machine&) {
  const std::uint64_t before = machine_.PendingKeys();
  Call(true);
  if (!player_.UsedUp() || machine_.PendingKeys() > 0) {
    idleTests_ = 0;
    // Only a new key or a break clears testsWithout_; clock steps from the record do not, nor does
    // WaitUntil.
    if (machine_.PendingKeys() > before || machine_.BreakPending()) {
      testsWithout_ = 0;
    } else if (++testsWithout_ > MaxTestsBetweenInputs) {
      Part(player_.Next()->line, "the run does not come to this point: the program waits for a key long before it");
    }
  } else if (++idleTests_ >= IdleTestsBeforeHalt) {
    // Part does not return, so cutShort_ is set only for a record without an end.
    if (run_.Finished()) Part(run_.events.back().line, "the run does not end here: it waits for a key");
    cutShort_ = true;
    machine_.Halt();
  }
}

void ReplayPc::WaitForKey(pc::Machine&) {
  if (wanted_) wanted_();
  Call(true);
  // A break ends the wait as a key does.
  if (machine_.PendingKeys() > 0 || machine_.BreakPending()) return;
  // The replay cannot get from this wait to a later call, so an input still due at one is out of
  // reach.
  if (!player_.UsedUp()) {
    Part(player_.Next()->line, "the run does not come to this point: the program waits for a key at host call " +
                                   std::to_string(machine_.HostCalls()));
  }
  if (run_.Finished()) Part(run_.events.back().line, "the run does not end here: it waits for a key");
  cutShort_ = true;
  machine_.Halt();
}

void ReplayPc::Bell(pc::Machine&) {
  if (observer_ != nullptr) {
    observer_->Sounded(pc::Machine::BellHz, machine_.NowNs());
    // The tone's end is reported at once, stamped ahead of the machine's clock, and before Call,
    // which may not return.
    observer_->Sounded(0, machine_.NowNs() + pc::Machine::BellToneMs * 1'000'000);
  }
  Call(false);
}

void ReplayPc::Speaker(pc::Machine&, unsigned hz) {
  if (observer_ != nullptr) observer_->Sounded(hz, machine_.NowNs());
  Call(false);
}

// No input is played here; Run compares the end line once the machine has returned.
void ReplayPc::ProgramEnded(pc::Machine&, int) {
  if (observer_ != nullptr) observer_->Shown(machine_.Snapshot(), false, machine_.NowNs());
}

// A record cut short passes if all its inputs were played; the result does not tell it from a
// finished one.
std::optional<Refusal> Check(const Run& run, const std::function<void()>& entry) {
  ReplayPc replay(run);
  replay.Run(entry);
  return replay.Mismatch();
}

}  // namespace record
