// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// A terminal too small for the 80x25 screen: the notice shown instead.
#pragma once

#include <string>
#include <vector>

#include "hosts/terminal/tty.h"

namespace hosts::terminal {

bool Fits(TerminalSize size);

// The notice that title (the program's name for players) needs a larger
// terminal: the size needed and the size found, wrapped to the terminal's
// width and cut to its height.
std::vector<std::string> SizeNotice(const std::string& title, TerminalSize found);

}  // namespace hosts::terminal
