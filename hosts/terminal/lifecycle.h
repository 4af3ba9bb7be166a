// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The terminal host's life cycle: what it knows of its terminal and what it
// has decided about the machine, as one state that events move on. It does
// no input or output itself; the host asks it what to do.
//
//   Lifecycle life;
//   life.OutsideBreak(now);           // SIGTERM: the program is asked to end...
//   life.TakeRequests().endRequests;  // ...through the machine (1), and
//   life.Tick(now + 3 s);             // has until the grace deadline to do it:
//   life.phase();                     // Halting, the host stops the machine
#pragma once

#include <cstdint>
#include <optional>

namespace hosts::terminal {

class Lifecycle {
 public:
  enum class Phase : std::uint8_t {
    Live,     // the program runs as it likes
    Ending,   // it was asked to end (a break from outside, no more input) and has until the deadline
    Halting,  // the host stops the machine at its next chance; the exit code is 255
  };
  enum class Output : std::uint8_t {
    Working,
    Failed,  // a write failed for another reason than a hangup; the program is told, nothing more is sent
    Gone,    // the terminal hung up: nothing is sent, not even by the crash handler
  };

  // How long the program has to end after it was asked to. (The machine
  // stops a program that was asked too often, Machine::RequestEnd.)
  // The players are promised an end within 2 s of the signal: the halt
  // and the terminal's restoring after the deadline took up to 8 ms more,
  // so the deadline leaves them 200 ms.
  static constexpr std::uint64_t GraceNs = 1'800'000'000;
  static constexpr int OutputFailureCode = 101;  // the console's I/O error

  // A SIGINT, SIGTERM or SIGQUIT, or a SIGHUP with the terminal still there.
  void OutsideBreak(std::uint64_t nowNs);
  // Ctrl-Break typed while the terminal was still taking a frame (a slow
  // or stalled terminal): the player is there and wants out now, so what is
  // left of the output gets no longer than KeyBreakGraceNs.
  static constexpr std::uint64_t KeyBreakGraceNs = 150'000'000;
  void KeyBreakWhileWriting(std::uint64_t nowNs);
  // The terminal hung up: no input, no output.
  void TerminalGone(std::uint64_t nowNs);
  // The input ended (or failed); output may still work.
  void InputEnded(std::uint64_t nowNs);
  // A write failed, and not because the terminal went away.
  void WriteFailed();
  // The program waits for a key.
  void KeyWanted();
  // Time passed.
  void Tick(std::uint64_t nowNs);

  // What the machine is to be told since the last call: a Ctrl-Break, the
  // requests to end from outside, and the exit code of a failed output.
  struct Requests {
    bool brk = false;
    int endRequests = 0;
    std::optional<int> outputFailure;
  };
  Requests TakeRequests();

  Phase phase() const { return phase_; }
  Output output() const { return output_; }
  bool Writes() const { return output_ == Output::Working; }
  bool Reads() const { return inputOpen_; }
  std::optional<std::uint64_t> deadlineNs() const { return deadlineNs_; }

 private:
  void AskToEnd(std::uint64_t nowNs, std::uint64_t graceNs = GraceNs);

  Phase phase_ = Phase::Live;
  Output output_ = Output::Working;
  bool inputOpen_ = true;
  std::optional<std::uint64_t> deadlineNs_;
  Requests requests_;
};

}  // namespace hosts::terminal
