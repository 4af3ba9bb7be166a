// A terminal too small for the 80x25 screen: the notice shown instead.
#pragma once

#include <string>
#include <vector>

#include "hosts/terminal/tty.h"

namespace hosts::terminal {

bool Fits(TerminalSize size);

// The notice of the size needed and the size found, wrapped to the
// terminal's width and cut to its height.
std::vector<std::string> SizeNotice(TerminalSize found);

}  // namespace hosts::terminal
