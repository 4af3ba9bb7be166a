// veln: the game in the terminal it is started from.
#include <span>

#include "game/lookahead.h"
#include "game/program.h"
#include "hosts/launch/commandline.h"
#include "hosts/terminal/options.h"
#include "programs/veln/in_terminal.h"

int main(int argc, char** argv) {
  const launch::ProgramInfo program{"veln", "Veln, a number game for one to three players, in this terminal.",
                                    VELN_VERSION, hosts::terminal::TerminalOptions};
  if (const auto code = launch::HandleCommandLine(argc, argv, program)) return *code;
  const std::span<const char* const> args(argv, static_cast<std::size_t>(argc));
  if (launch::HasOption(args.empty() ? args : args.subspan(1), launch::StrongComputerOption)) {
    ChosenComputerStrategy = ComputerStrategy::LookAhead;
  }
  return RunInThisTerminal(VelnMain);
}
