// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "programs/veln/in_terminal.h"

#include <cstdio>

#include "hosts/pacing/trace.h"
#include "hosts/terminal/thisterminal.h"
#include "programs/launch/keeping.h"
#include "programs/launch/localclock.h"

int RunInThisTerminal(const std::function<void()>& program, const launch::GameOptions& options,
                      const launch::KeepOptions& keep) {
  // A record is read before the terminal is looked at: one it refuses leaves the terminal as it was.
  launch::Keeping keeping(options, keep, "veln");
  if (!keeping.Problem().empty()) {
    std::fputs(keeping.Problem().c_str(), stderr);
    return 2;
  }
  hosts::terminal::ThisTerminal terminal("veln", "Veln");
  if (!terminal.Problem().empty()) {
    std::fputs(terminal.Problem().c_str(), stderr);
    return 2;
  }
  launch::Session session(keeping.HostOn(terminal.Host()), keeping.AdapterOr(terminal.Adapter()), keeping.Options(),
                          keeping.ClockMs().value_or(launch::LocalTimeOfDayMs()));
  keeping.Attach(session.Machine());
  if (!terminal.Host().Start(session.Machine())) {
    std::fputs("veln: the terminal cannot be put into raw mode.\n", stderr);
    return 2;
  }
  // The trace for tests, where VELN_TRACE names its file.
  const auto trace = hosts::pacing::Trace::FromEnvironment();
  if (trace) terminal.Host().Watch(*trace);
  const launch::Ended end = session.Run(program, keeping.RunnerOn(terminal.Host()));
  terminal.Host().Finish(session.Machine(), {end.exitCode, end.report, false});
  // The report's line is on the last screen, which stays readable.
  launch::Tell(end, "veln", launch::Report::OnScreenOnly);
  if (end.how != launch::RunEnd::How::Failed) std::fputs(terminal.Note().c_str(), stderr);
  std::fputs(keeping.Note().c_str(), stderr);
  return end.exitCode;
}
