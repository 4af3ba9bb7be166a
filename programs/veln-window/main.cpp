// veln-window: the game in a desktop window, with the PC's font, colours,
// blink and speaker.
#include <cstdlib>
#include <span>

#include "exitreport/exitreport.h"
#include "hosts/window/host.h"
#include "pc/types.h"
#include "programs/launch/commandline.h"
#include "programs/launch/game.h"
#include "programs/veln-window/options.h"

int main(int argc, char** argv) {
  const launch::ProgramInfo program{"veln-window", "Veln, a number game for one to three players, in a window.",
                                    VELN_VERSION, window_options::WindowOptions};
  if (const auto code = launch::HandleCommandLine(argc, argv, program)) return *code;
  std::span<const char* const> args(argv, static_cast<std::size_t>(argc));
  if (!args.empty()) args = args.subspan(1);
  // VELN_MONOCHROME asks for the monochrome adapter and its monitor's phosphor, as in the terminal.
  const char* mono = std::getenv("VELN_MONOCHROME");
  const hosts::window::Options options = window_options::OptionsOf(args, mono != nullptr && *mono != '\0');
  hosts::window::WindowHost host(options);
  // A display that goes away ends the program as Ctrl-Break, as a terminal that goes away ends veln.
  host.EndOnLostDisplay(pc::BreakExitCode, ExitReportLine(pc::BreakExitCode) + "\n");
  if (!host.Start()) return 2;

  const bool monochrome = options.appearance.look == hosts::pixels::Look::Monochrome;
  launch::Session session(host, monochrome ? pc::Adapter::Monochrome : pc::Adapter::Colour,
                          launch::GameOptionsOf(args));
  const launch::Ended end = session.Run();
  launch::Tell(end, "veln-window", launch::Report::ToStandardError);
  // A normal end and Ctrl-Break close the window; an error report stays to be read.
  if (end.how == launch::RunEnd::How::Ended && end.exitCode != 0 && end.exitCode != pc::BreakExitCode) {
    host.Linger(session.Machine());
  }
  return end.exitCode;
}
