// veln's terminal: the terminal veln is started from, read through
// terminfo, with the host and the machine set up as veln runs the game on
// them. Shared with the end-to-end tests' small programs.
#pragma once

#include <functional>

// Runs program on the terminal host in this terminal; the process's exit
// code, as veln ends with it (2 when this is no terminal veln can use).
int RunInThisTerminal(const std::function<void()>& program);
