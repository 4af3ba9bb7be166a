// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// veln's run in the terminal it is started from. Shared with the
// end-to-end tests' small programs, which run other procedures of the game
// the same way.
#pragma once

#include <functional>

#include "programs/launch/game.h"

// Runs program on the terminal host in this terminal with the game's
// options and what becomes of the run's record; the process's exit code, as veln ends with it (2 when this is
// no terminal veln can use).
int RunInThisTerminal(const std::function<void()>& program, const launch::GameOptions& options = {},
                      const launch::KeepOptions& keep = {});
