// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// A record played again: its inputs handed to a machine at their points of
// the run, and the headless replay, which runs the record without waiting
// and tells where the run and the record part.
//
//   record::ReplayPc replay(run);
//   ChosenComputerStrategy = ...;  // as run.computer says
//   replay.Run(VelnMain);
//   if (const auto refusal = replay.Mismatch()) ...;  // the record is no run of this program
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "pc/host.h"
#include "pc/observer.h"
#include "record/format.h"

namespace record {

class Player {
 public:
  explicit Player(const Run& run) : run_(run) {}
  // Hands the machine the record's inputs of the host call going on
  // (machine.HostCalls()), in order; a halt stops the machine. The
  // machine's recorder is told of them as of the host's own.
  void Play(pc::Machine& machine);
  // Every input has been handed over (an end line is none).
  bool UsedUp() const;
  // The next line to play (the input, or the end), or nothing.
  const Event* Next() const { return next_ < run_.events.size() ? &run_.events[next_] : nullptr; }
  // How far the record moves the clock on in host call call.
  std::uint64_t ClockStep(std::uint64_t call) const;
  // The host call of the last input, 0 when there is none.
  std::uint64_t LastCall() const;

 private:
  const Run& run_;
  std::size_t next_ = 0;
};

// The headless replay: a host that hands the machine the record's inputs
// and does not wait. Where the record runs out before the run's end (a run
// cut short), the machine halts at the next key wait.
class ReplayPc final : public pc::Host {
 public:
  // keepEvents: the machine keeps its event log (tests compare it).
  explicit ReplayPc(const Run& run, bool keepEvents = false);

  int Run(const std::function<void()>& entry);
  // The run and the record part: the line, and how.
  const std::optional<Refusal>& Mismatch() const { return mismatch_; }
  // The record ran out before the run ended.
  bool CutShort() const { return cutShort_; }
  pc::Machine& machine() { return machine_; }
  // Told the screen at every host call (keyWanted at key tests and
  // waits) and every sound; called back at every key wait.
  void Watch(pc::Observer* observer) { observer_ = observer; }
  void WhenKeyWanted(std::function<void()> wanted) { wanted_ = std::move(wanted); }

  void WaitUntil(pc::Machine& machine, std::uint64_t untilNs) override;
  void KeyTestFoundNothing(pc::Machine& machine) override;
  void WaitForKey(pc::Machine& machine) override;
  void SyncPoint(pc::Machine& machine) override;
  void Bell(pc::Machine& machine) override;
  void Speaker(pc::Machine& machine, unsigned hz) override;
  void ProgramEnded(pc::Machine& machine, int exitCode) override;

 private:
  void Call(bool keyWanted);
  [[noreturn]] void Part(int line, std::string what);
  const record::Run& run_;
  Player player_;
  pc::Machine machine_;
  pc::Observer* observer_ = nullptr;
  std::function<void()> wanted_;
  std::optional<Refusal> mismatch_;
  bool cutShort_ = false;
  int idleTests_ = 0;
  std::uint64_t testsWithout_ = 0;  // key tests in a row that the record gave nothing
};

// Whether run replays on this program as it was recorded: nothing, or where
// it does not. entry is the game, its computer's play set as run says.
std::optional<Refusal> Check(const Run& run, const std::function<void()>& entry);

}  // namespace record
