// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "hosts/terminal/lifecycle.h"

#include <algorithm>

namespace hosts::terminal {

// The program ends as after Ctrl-Break, through its exit report, within the grace.
void Lifecycle::AskToEnd(std::uint64_t nowNs, std::uint64_t graceNs) {
  requests_.brk = true;
  if (phase_ == Phase::Live) {
    phase_ = Phase::Ending;
    deadlineNs_ = nowNs + graceNs;
  } else if (phase_ == Phase::Ending && deadlineNs_) {
    deadlineNs_ = std::min(*deadlineNs_, nowNs + graceNs);
  }
}

void Lifecycle::KeyBreakWhileWriting(std::uint64_t nowNs) { AskToEnd(nowNs, KeyBreakGraceNs); }

void Lifecycle::OutsideBreak(std::uint64_t nowNs) {
  AskToEnd(nowNs);
  ++requests_.endRequests;
}

void Lifecycle::TerminalGone(std::uint64_t nowNs) {
  output_ = Output::Gone;
  requests_.outputFailure.reset();  // a terminal that went away ends the program as a break does
  InputEnded(nowNs);
}

void Lifecycle::InputEnded(std::uint64_t nowNs) {
  if (!inputOpen_) return;
  inputOpen_ = false;
  AskToEnd(nowNs);
}

void Lifecycle::WriteFailed() {
  if (output_ != Output::Working) return;
  output_ = Output::Failed;
  requests_.outputFailure = OutputFailureCode;
}

void Lifecycle::KeyWanted() {
  // No key can come any more, and the program still wants one.
  if (!inputOpen_) phase_ = Phase::Halting;
}

void Lifecycle::Tick(std::uint64_t nowNs) {
  if (phase_ == Phase::Ending && deadlineNs_ && nowNs >= *deadlineNs_) phase_ = Phase::Halting;
}

Lifecycle::Requests Lifecycle::TakeRequests() {
  Requests taken = requests_;
  requests_ = {};
  return taken;
}

}  // namespace hosts::terminal
