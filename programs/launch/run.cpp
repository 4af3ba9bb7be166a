// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "programs/launch/run.h"

namespace launch {

// Runs a program and turns its outcome into a RunEnd: an exception becomes Failed and goes no
// further, a halted machine Stopped, anything else Ended.
RunEnd RunProgram(pc::Machine& machine, pc::ProgramRef program) {
  try {
    const int code = machine.Run(program);
    if (machine.Halted()) return {RunEnd::How::Stopped, RunEnd::StoppedCode};
    return {RunEnd::How::Ended, code};
  } catch (...) {
    return {RunEnd::How::Failed, RunEnd::FailedCode};
  }
}

#ifndef __EMSCRIPTEN__
RunEnd RunProgram(pc::Machine& machine, const std::function<void()>& program, const Runner& runner) {
  try {
    const int code = runner(machine, program);
    // Asked before code is used: a halted machine reports StoppedCode, whatever the runner
    // returned.
    if (machine.Halted()) return {RunEnd::How::Stopped, RunEnd::StoppedCode};
    return {RunEnd::How::Ended, code};
  } catch (...) {
    return {RunEnd::How::Failed, RunEnd::FailedCode};
  }
}
#endif

}  // namespace launch
