// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The run of a program on a machine, and the exit code the process ends
// with, as every program that puts a host and the game together reports it.
// The machine runs it (Machine::Run), or a host that owns the loop runs it
// in steps (the runner):
//
//   const launch::RunEnd end = launch::RunProgram(machine, VelnMain);
//   host.Finish(machine);
//   if (end.how == launch::RunEnd::How::Failed) std::fprintf(stderr, "veln: %s.\n", launch::RunEnd::FailureNote);
//   return end.exitCode;
#pragma once

#include <cstdint>
#include <functional>

#include "pc/host.h"

namespace launch {

struct RunEnd {
  enum class How : std::uint8_t {
    Ended,    // the program ended; exitCode is its own
    Stopped,  // the machine was stopped as it stood (the host, or the program did not end when asked)
    Failed,   // something inside went wrong (an exception left the machine): 70, as sysexits' EX_SOFTWARE
  };
  static constexpr int StoppedCode = pc::BreakExitCode;
  static constexpr int FailedCode = 70;
  static constexpr const char* FailureNote = "internal error; the program was stopped";

  How how = How::Ended;
  int exitCode = 0;
};

// Runs program on machine to its end and returns its exit code.
using Runner = std::function<int(pc::Machine& machine, const std::function<void()>& program)>;

RunEnd RunProgram(pc::Machine& machine, pc::ProgramRef program);  // Machine::Run
#ifndef __EMSCRIPTEN__
// The page has no runner: its program runs with Machine::Run alone.
RunEnd RunProgram(pc::Machine& machine, const std::function<void()>& program, const Runner& runner);
#endif

}  // namespace launch
