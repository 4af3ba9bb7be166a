// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// What the window host does around SDL's display: the messages of SDL's
// drivers (and the libraries below them) kept off standard error, the end
// of the program when an X display goes away, and the signals that act as
// Ctrl-Break. Which display and why it failed: displayname.h.
#pragma once

#include <SDL.h>

#include <string>

namespace hosts::window {

// While one lives, standard error goes nowhere: SDL's drivers, libwayland
// and libX11 write their own lines there while SDL tries them.
class QuietStandardError {
 public:
  QuietStandardError();
  ~QuietStandardError();
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

// Xlib's error handlers are the host's from before SDL opens the display,
// so that SDL, which puts back at its end the handlers it found, puts back
// these. Until a window is watched an error ends the program as Xlib's own
// handlers do (exit code 1), after program's name.
void TakeXErrors(std::string program);
// The run is over and its window goes: X errors about it are let pass.
void LetWindowGo();

// When window is on an X display: once the connection to the display is
// lost, or another program destroys the window, the process writes a line
// on what happened (after program's name) and then report on standard
// error, and ends with
// exitCode. Xlib lets nothing go on after a lost connection (its handler
// must not return), so the program ends there, as a gone terminal ends the
// terminal game. False on another display system.
bool EndWhenXDisplayLost(SDL_Window* window, std::string program, std::string report, int exitCode);

// SIGHUP and SIGQUIT come as SIGTERM, which SDL turns into SDL_QUIT: the
// program's Ctrl-Break, as in the terminal game.
void TreatHangupAndQuitAsTerminate();

}  // namespace hosts::window
