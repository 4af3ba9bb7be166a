// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// A run's record played on a real-time host (the terminal, the window): the
// host shows the run and keeps its time, the record's inputs stand in for
// the host's own. Watching (--replay), the run goes at its own pace and the
// keys steer the replay:
//   Ctrl-\ (Ctrl-Break), a signal, closing the window: it stops as it stands;
//   Space: it pauses, and goes on at the next Space;
//   Enter: the wait going on is skipped, on to the record's next input.
// Continuing (--continue), the record is played without waiting to where it
// stops, and the run goes on live from there, kept by the recorder given.
//
//   hosts::replay::PacedReplay replay(host, run, Mode::Watch);
//   pc::Machine machine(replay, run.Config());
//   replay.Attach(machine);
//   replay.Run(machine, VelnMain);  // in steps; the page runs it with machine.Run
//
// In steps the program pauses at each host call the record has inputs for,
// and they are handed over there, as the blocking calls below do in them.
#pragma once

#include <cstdint>
#include <functional>

#include "hosts/pacing/pacer.h"
#include "pc/host.h"
#include "pc/recorder.h"
#include "record/format.h"
#include "record/replay.h"

namespace hosts::replay {

class PacedReplay final : public pc::Host, private pc::Recorder {
 public:
  enum class Mode : std::uint8_t { Watch, Continue };
  // keeper: for Continue, the recorder that keeps the run once it goes on live.
  PacedReplay(pacing::RealTimeHost& live, const record::Run& run, Mode mode, pc::Recorder* keeper = nullptr);

  // Before the machine runs.
  void Attach(pc::Machine& machine);
  // The record ran out before the run ended (watching).
  bool CutShort() const { return cutShort_; }
  // The viewer stopped the replay.
  bool Stopped() const { return stop_; }

  // How long a wait of the replay lasts at most, so that a key steers it at once.
  static constexpr std::uint64_t StepNs = 50'000'000;

#ifndef __EMSCRIPTEN__
  // Runs program on machine in steps until it ends, or is stopped; its exit code.
  int Run(pc::Machine& machine, const std::function<void()>& program);
#endif

  void WaitUntil(pc::Machine& machine, std::uint64_t untilNs) override;
  void KeyTestFoundNothing(pc::Machine& machine) override;
  void WaitForKey(pc::Machine& machine) override;
  void SyncPoint(pc::Machine& machine) override;
  void Bell(pc::Machine& machine) override;
  void Speaker(pc::Machine& machine, unsigned hz) override;
  void ProgramEnded(pc::Machine& machine, int exitCode) override;

 private:
  // The host's own inputs while the record plays: they steer the replay.
  bool Took(const pc::Input& input) override;
  void Ended(int, bool, std::uint64_t) override {}

  // Whether the record still plays (continuing: it goes on live first, if it is used up).
  bool Replaying(pc::Machine& machine);
  // The record's inputs of this host call, at the moment they came.
  void Play(pc::Machine& machine);
  // In real time until the machine's clock would read clockNs, as the keys steer.
  void WaitFor(pc::Machine& machine, std::uint64_t clockNs);
  // After a key test or wait: the record ran out, and the program waits for a key.
  void AfterKeyWait(pc::Machine& machine, bool waited);

  pacing::RealTimeHost& live_;
  record::Player player_;
  Mode mode_;
  pc::Recorder* keeper_;
  bool wentLive_ = false;  // continuing: the record is used up, the run goes on live
  bool stop_ = false;
  bool paused_ = false;
  bool skip_ = false;
  bool cutShort_ = false;
  int idleTests_ = 0;
};

}  // namespace hosts::replay
