// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// veln-window: the game in a desktop window, with the PC's font, colours,
// blink and speaker.
#include <cstdio>
#include <cstdlib>
#include <span>

#include "exitreport/exitreport.h"
#include "game/program.h"
#include "hosts/pacing/trace.h"
#include "hosts/window/host.h"
#include "pc/types.h"
#include "programs/launch/commandline.h"
#include "programs/launch/game.h"
#include "programs/launch/keeping.h"
#include "programs/launch/localclock.h"
#include "programs/veln-window/options.h"

int main(int argc, char** argv) {
  const launch::ProgramInfo program{"veln-window", "Veln, a number game for one to three players, in a window.",
                                    VELN_VERSION, window_options::WindowOptions};
  if (const auto code = launch::HandleCommandLine(argc, argv, program)) return *code;
  std::span<const char* const> args(argv, static_cast<std::size_t>(argc));
  if (!args.empty()) args = args.subspan(1);
  const launch::KeepOptions keep = launch::KeepOptionsOf(args);
  if (!keep.problem.empty()) {
    std::fprintf(stderr, "veln-window: %s.\n", keep.problem.c_str());
    return 2;
  }
  if (!keep.results.empty()) return launch::ShowResults(keep.results, "veln-window");
  // A record is read before the window opens: one it refuses leaves the desktop as it was.
  launch::Keeping keeping(launch::GameOptionsOf(args), keep, "veln-window");
  if (!keeping.Problem().empty()) {
    std::fputs(keeping.Problem().c_str(), stderr);
    return 2;
  }
  // VELN_MONOCHROME asks for the monochrome adapter and its monitor's phosphor, as in the terminal.
  const char* mono = std::getenv("VELN_MONOCHROME");
  hosts::window::Options options = window_options::OptionsOf(args, mono != nullptr && *mono != '\0');
  options.program = "veln-window";
  options.title = "Veln";
  // A display that goes away ends the program as Ctrl-Break, as a terminal that goes away ends veln.
  hosts::window::WindowHost host(options, {pc::BreakExitCode, ExitReportLine(pc::BreakExitCode) + "\n", false});
  const bool monochrome = options.appearance.look == hosts::pixels::Look::Monochrome;
  launch::Session session(keeping.HostOn(host),
                          keeping.AdapterOr(monochrome ? pc::Adapter::Monochrome : pc::Adapter::Colour),
                          keeping.Options(), keeping.ClockMs().value_or(launch::LocalTimeOfDayMs()));
  keeping.Attach(session.Machine());
  if (!host.Start(session.Machine())) return 2;
  // The trace for tests, where VELN_TRACE names its file.
  const auto trace = hosts::pacing::Trace::FromEnvironment();
  if (trace) host.Watch(*trace);

  const launch::Ended end = session.Run(VelnMain, keeping.RunnerOn(host));
  launch::Tell(end, "veln-window", launch::Report::ToStandardError);
  std::fputs(keeping.Note().c_str(), stderr);
  // A normal end and Ctrl-Break close the window; an error report stays to be read.
  const bool keepShown =
      end.how == launch::RunEnd::How::Ended && end.exitCode != 0 && end.exitCode != pc::BreakExitCode;
  host.Finish(session.Machine(), {end.exitCode, end.report, keepShown});
  return end.exitCode;
}
