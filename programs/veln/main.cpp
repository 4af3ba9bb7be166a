// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// veln: the game in the terminal it is started from.
#include <cstdio>
#include <span>

#include "game/program.h"
#include "programs/launch/commandline.h"
#include "programs/launch/game.h"
#include "programs/launch/keeping.h"
#include "programs/veln/in_terminal.h"

int main(int argc, char** argv) {
  const launch::ProgramInfo program{"veln", "Veln, a number game for one to three players, in this terminal.",
                                    VELN_VERSION, launch::GameOptionList};
  // A code here means that the command line is already answered, and the program ends with it
  // before any game is set up.
  if (const auto code = launch::HandleCommandLine(argc, argv, program)) return *code;
  const std::span<const char* const> args(argv, static_cast<std::size_t>(argc));
  // argc may be 0, and subspan(1) of an empty span is undefined, so an empty one is passed on as
  // it is.
  const std::span<const char* const> given = args.empty() ? args : args.subspan(1);
  const launch::KeepOptions keep = launch::KeepOptionsOf(given);
  if (!keep.problem.empty()) {
    std::fprintf(stderr, "veln: %s.\n", keep.problem.c_str());
    return 2;
  }
  // Showing results plays no game, so this returns before the terminal is touched.
  if (!keep.results.empty()) return launch::ShowResults(keep.results, "veln");
  return RunInThisTerminal(VelnMain, launch::GameOptionsOf(given), keep);
}
