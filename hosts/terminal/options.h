// The terminal program's own options, for the command line that
// hosts/launch/commandline.h answers (--help lists them).
#pragma once

#include "hosts/launch/commandline.h"

namespace pc::terminal {

inline constexpr HostOption TerminalOptions[] = {StrongComputerOption};

}  // namespace pc::terminal
