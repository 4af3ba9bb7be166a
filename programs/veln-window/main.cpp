// veln-window: the game in a desktop window, with the PC's font, colours,
// blink and speaker.
#include <cstdio>
#include <cstdlib>
#include <span>

#include "exitreport/exitreport.h"
#include "game/program.h"
#include "hosts/launch/commandline.h"
#include "hosts/launch/localclock.h"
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
  pc::window::WindowHost host(options);
  if (!host.Start()) return 2;

  pc::MachineConfig config = pc::ShippedConfig();
  config.timeOfDayStartMs = pc::LocalTimeOfDayMs();
  if (options.appearance.look == pc::pixels::Look::Monochrome) {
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
  if (host.Forced()) return 255;
  // The exit report's line, as the program wrote it in the window.
  if (code > 0) std::fprintf(stderr, "%s %d: %s\n", ExitCategory(code).c_str(), code, ExitMessage(code).c_str());
  host.Linger(machine);
  return code;
}
