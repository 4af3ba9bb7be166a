// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The terminal this process was started from: standard input and output,
// read through the locale and terminfo (TERM, ESCDELAY, NO_COLOR,
// VELN_MONOCHROME), with the terminal host set up for it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "hosts/terminal/host.h"
#include "hosts/terminal/tty.h"
#include "pc/host.h"

namespace hosts::terminal {

class ThisTerminal {
 public:
  // program names the executable in the messages ("veln"), title the
  // program for players ("Veln").
  ThisTerminal(std::string_view program, std::string_view title);
  ThisTerminal(const ThisTerminal&) = delete;
  ThisTerminal& operator=(const ThisTerminal&) = delete;

  // Why this terminal cannot be used, as a line for standard error; empty
  // when it can. The process then ends with exit code 2.
  const std::string& Problem() const { return problem_; }
  // The host on this terminal; only when there is no problem.
  TerminalHost& Host() { return *host_; }
  // The adapter the host shows: without colours, the monochrome one.
  pc::Adapter Adapter() const { return adapter_; }
  // What to tell once the game is over, where it stays readable (an
  // unknown terminal type); empty or a line.
  const std::string& Note() const { return note_; }

 private:
  std::string problem_;
  std::string note_;
  pc::Adapter adapter_ = pc::Adapter::Colour;
  std::unique_ptr<Tty> tty_;
  std::unique_ptr<TerminalHost> host_;
};

}  // namespace hosts::terminal
