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
  const pc::ProgramInfo program{"veln-window", "Veln, a number game for one to three players, in a window.",
                                VELN_VERSION, pc::window::WindowOptions};
  if (const auto code = pc::HandleCommandLine(argc, argv, program)) return *code;
  const std::span<const char* const> args(argv, static_cast<std::size_t>(argc));
  // VELN_MONOCHROME asks for the monochrome adapter and its monitor's phosphor, as in the terminal.
  const char* mono = std::getenv("VELN_MONOCHROME");
  const pc::window::Options options =
      pc::window::OptionsOf(args.empty() ? args : args.subspan(1), mono != nullptr && *mono != '\0');
  if (options.strongComputer) ChosenComputerStrategy = ComputerStrategy::LookAhead;
  // A display that goes away ends the program as Ctrl-Break, as a terminal that goes away ends veln.
  constexpr int BreakCode = 255;
  pc::window::WindowHost host(options, {BreakCode, ExitReportLine(BreakCode) + "\n", false});
  const bool monochrome = options.appearance.look == pc::pixels::Look::Monochrome;
  pc::MachineConfig config = pc::ShippedConfig(monochrome ? pc::Adapter::Monochrome : pc::Adapter::Colour);
  config.timeOfDayStartMs = pc::LocalTimeOfDayMs();
  pc::Machine machine(host, config);
  if (!host.Start(machine)) return 2;

  const pc::RunEnd end = pc::RunProgram(machine, VelnMain);
  if (end.how == pc::RunEnd::How::Failed) std::fprintf(stderr, "veln-window: %s.\n", pc::RunEnd::FailureNote);
  const std::string report = end.how == pc::RunEnd::How::Ended ? ExitReportLine(end.exitCode) : "";
  // The exit report's line, as the program wrote it in the window.
  if (!report.empty()) std::fprintf(stderr, "%s\n", report.c_str());
  // A normal end and Ctrl-Break close the window; an error report stays to be read.
  const bool keepShown = end.how == pc::RunEnd::How::Ended && end.exitCode != 0 && end.exitCode != BreakCode;
  host.Finish(machine, {end.exitCode, report, keepShown});
  return end.exitCode;
}
