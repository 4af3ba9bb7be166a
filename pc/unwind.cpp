// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "pc/unwind.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

// The page's script throws the end past the frames and catches it where
// the run began: a plain catch while the program's waits keep their stack
// with Asyncify, a stack of its own (WebAssembly.promising) where the
// browser switches stacks for them.
extern "C" {
[[noreturn]] void veln_unwind(int halted);
int veln_run_unwindable(const pc::ProgramRef* entry);
// The script's way back into the program it runs.
EMSCRIPTEN_KEEPALIVE void veln_run_program(const pc::ProgramRef* entry) { (*entry)(); }
}

namespace pc {
void UnwindProgram(bool halted) { veln_unwind(halted ? 1 : 0); }
Unwound RunUnwindable(ProgramRef entry) { return static_cast<Unwound>(veln_run_unwindable(&entry)); }
}  // namespace pc

#else

namespace pc {

namespace {
struct ProgramUnwind {
  bool halted = false;
};
}  // namespace

void UnwindProgram(bool halted) { throw ProgramUnwind{halted}; }

Unwound RunUnwindable(ProgramRef entry) {
  try {
    entry();
  } catch (const ProgramUnwind& unwind) {
    return unwind.halted ? Unwound::Halted : Unwound::Ended;
  }
  return Unwound::No;
}

}  // namespace pc

#endif
