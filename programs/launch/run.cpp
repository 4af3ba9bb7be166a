// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "programs/launch/run.h"

namespace launch {

namespace {

template <typename Run>
RunEnd EndOf(pc::Machine& machine, const Run& run) {
  try {
    const int code = run();
    if (machine.Halted()) return {RunEnd::How::Stopped, RunEnd::StoppedCode};
    return {RunEnd::How::Ended, code};
  } catch (...) {
    return {RunEnd::How::Failed, RunEnd::FailedCode};
  }
}

}  // namespace

RunEnd RunProgram(pc::Machine& machine, const std::function<void()>& program) {
  return EndOf(machine, [&] { return machine.Run(program); });
}

RunEnd RunProgram(pc::Machine& machine, const std::function<void()>& program, const Runner& runner) {
  return EndOf(machine, [&] { return runner(machine, program); });
}

}  // namespace launch
