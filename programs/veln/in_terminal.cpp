#include "programs/veln/in_terminal.h"

#include <cstdio>

#include "hosts/terminal/thisterminal.h"

int RunInThisTerminal(const std::function<void()>& program, const launch::GameOptions& options) {
  hosts::terminal::ThisTerminal terminal("veln");
  if (!terminal.Problem().empty()) {
    std::fputs(terminal.Problem().c_str(), stderr);
    return 2;
  }
  launch::Session session(terminal.Host(), terminal.Adapter(), options);
  if (!terminal.Host().Start(session.Machine())) {
    std::fputs("veln: the terminal cannot be put into raw mode.\n", stderr);
    return 2;
  }
  const launch::Ended end = session.Run(program);
  terminal.Host().Finish(session.Machine());
  // The report's line is on the last screen, which stays readable.
  launch::Tell(end, "veln", launch::Report::OnScreenOnly);
  if (end.how != launch::RunEnd::How::Failed) std::fputs(terminal.Note().c_str(), stderr);
  return end.exitCode;
}
