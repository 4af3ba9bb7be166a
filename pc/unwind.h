// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include "pc/host.h"

namespace pc {

// The program's end leaves its frames at once, from wherever it stands:
// natively by a C++ exception; on the page, whose modules are built
// without exception support (it would cost them much of their size, and
// the browser's own stack switch cannot pass the frames it needs), by the
// page's script (library.js). Nothing between the end and its catch runs,
// destructors included.
enum class Unwound {
  No,      // the program returned
  Ended,   // it ended
  Halted,  // the host stopped the machine; no exit handler runs
};

[[noreturn]] void UnwindProgram(bool halted);

// Runs entry, catching its end.
Unwound RunUnwindable(ProgramRef entry);

}  // namespace pc
