// veln-window: the game in a desktop window, with the PC's font, colours,
// blink and speaker.
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "exitreport/exitreport.h"
#include "game/program.h"
#include "hosts/launch/commandline.h"
#include "hosts/launch/localclock.h"
#include "hosts/window/host.h"
#include "hosts/window/options.h"
#include "pc/host.h"

int main(int argc, char** argv) {
  const pc::ProgramInfo program{"veln-window", "Veln, a number game for one to three players, in a window.",
                                VELN_VERSION, pc::window::WindowOptions};
  if (const auto code = pc::HandleCommandLine(argc, argv, program)) return *code;
  const std::span<const char* const> args(argv, static_cast<std::size_t>(argc));
  const pc::window::Options options = pc::window::OptionsOf(args.empty() ? args : args.subspan(1));
  pc::window::WindowHost host(options);
  // The exit report's line, as the program wrote it in the window.
  const auto report = [](int code) {
    return ExitCategory(code) + " " + std::to_string(code) + ": " + ExitMessage(code) + "\n";
  };
  // A display that goes away ends the program as Ctrl-Break, as a terminal that goes away ends veln.
  constexpr int BreakCode = 255;
  host.EndOnLostDisplay(BreakCode, report(BreakCode));
  if (!host.Start()) return 2;

  pc::MachineConfig config = pc::ShippedConfig();
  config.timeOfDayStartMs = pc::LocalTimeOfDayMs();
  // VELN_MONOCHROME asks for the monochrome adapter and its monitor's phosphor, as in the terminal.
  if (const char* mono = std::getenv("VELN_MONOCHROME"); mono != nullptr && *mono != '\0') {
    config.videoMode = 7;
    config.equipment = 0x30;
  }
  pc::Machine machine(host, config);
  int code = 0;
  try {
    code = machine.Run(VelnMain);
  } catch (...) {
    std::fputs("veln-window: internal error; the program was stopped.\n", stderr);
    return 70;
  }
  if (host.Forced()) return BreakCode;
  if (code > 0) std::fputs(report(code).c_str(), stderr);
  // A normal end and Ctrl-Break close the window; an error stays to be read.
  if (code != 0 && code != BreakCode) host.Linger(machine);
  return code;
}
