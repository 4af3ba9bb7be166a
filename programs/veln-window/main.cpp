// veln-window: the game in a desktop window, with the PC's font, colours,
// blink and speaker.
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "exitreport/exitreport.h"
#include "game/lookahead.h"
#include "game/program.h"
#include "hosts/launch/commandline.h"
#include "hosts/launch/localclock.h"
#include "hosts/launch/run.h"
#include "hosts/pixels/pixels.h"
#include "hosts/window/host.h"
#include "hosts/window/options.h"
#include "pc/host.h"

int main(int argc, char** argv) {
  const launch::ProgramInfo program{"veln-window", "Veln, a number game for one to three players, in a window.",
                                    VELN_VERSION, hosts::window::WindowOptions};
  if (const auto code = launch::HandleCommandLine(argc, argv, program)) return *code;
  const std::span<const char* const> args(argv, static_cast<std::size_t>(argc));
  // VELN_MONOCHROME asks for the monochrome adapter and its monitor's phosphor, as in the terminal.
  const char* mono = std::getenv("VELN_MONOCHROME");
  const hosts::window::Options options =
      hosts::window::OptionsOf(args.empty() ? args : args.subspan(1), mono != nullptr && *mono != '\0');
  if (options.strongComputer) ChosenComputerStrategy = ComputerStrategy::LookAhead;
  hosts::window::WindowHost host(options);
  // A display that goes away ends the program as Ctrl-Break, as a terminal that goes away ends veln.
  constexpr int BreakCode = 255;
  host.EndOnLostDisplay(BreakCode, ExitReportLine(BreakCode) + "\n");
  if (!host.Start()) return 2;

  const bool monochrome = options.appearance.look == hosts::pixels::Look::Monochrome;
  pc::MachineConfig config = pc::ShippedConfig(monochrome ? pc::Adapter::Monochrome : pc::Adapter::Colour);
  config.timeOfDayStartMs = launch::LocalTimeOfDayMs();
  pc::Machine machine(host, config);
  const launch::RunEnd end = launch::RunProgram(machine, VelnMain);
  if (end.how == launch::RunEnd::How::Failed) std::fprintf(stderr, "veln-window: %s.\n", launch::RunEnd::FailureNote);
  if (end.how != launch::RunEnd::How::Ended) return end.exitCode;
  // The exit report's line, as the program wrote it in the window.
  if (const std::string line = ExitReportLine(end.exitCode); !line.empty()) std::fprintf(stderr, "%s\n", line.c_str());
  // A normal end and Ctrl-Break close the window; an error report stays to be read.
  if (end.exitCode != 0 && end.exitCode != BreakCode) host.Linger(machine);
  return end.exitCode;
}
