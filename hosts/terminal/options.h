// The terminal program's own options, for the command line that
// hosts/launch/commandline.h answers (--help lists them).
#pragma once

#include "hosts/launch/commandline.h"

namespace hosts::terminal {

inline constexpr launch::HostOption TerminalOptions[] = {launch::StrongComputerOption};

}  // namespace hosts::terminal
