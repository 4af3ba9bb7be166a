// veln: the game in the terminal it is started from.
#include <span>

#include "game/program.h"
#include "programs/launch/commandline.h"
#include "programs/launch/game.h"
#include "programs/veln/in_terminal.h"

int main(int argc, char** argv) {
  const launch::ProgramInfo program{"veln", "Veln, a number game for one to three players, in this terminal.",
                                    VELN_VERSION, launch::GameOptionList};
  if (const auto code = launch::HandleCommandLine(argc, argv, program)) return *code;
  const std::span<const char* const> args(argv, static_cast<std::size_t>(argc));
  return RunInThisTerminal(VelnMain, launch::GameOptionsOf(args.empty() ? args : args.subspan(1)));
}
