// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// Signals while the program runs. The handlers only note what came and
// wake the host through a pipe; the host acts on it at its next chance.
// Crash signals restore the terminal first, then go on to the handler
// installed before ours, or to their default action.
#pragma once

#include <termios.h>

#include <string>

namespace hosts::terminal::signals {

struct Pending {
  int breaks = 0;        // SIGINT, SIGTERM, SIGQUIT from outside
  bool hangup = false;   // SIGHUP: the terminal is gone, or someone asks the program to end
  bool suspend = false;  // SIGTSTP from outside
  bool resumed = false;  // SIGCONT
  bool resized = false;  // SIGWINCH
};

// Installs the handlers. crashRestore is written to ttyFd, and the mode
// original set, when the process crashes; ttyFd should not block.
bool Install(int ttyFd, const termios& original, std::string crashRestore);
void Uninstall();

// The descriptor that becomes readable when a signal has come.
int WakeFd();

// What came since the last call.
Pending Take();

// After a hangup nothing may be written, not even by the crash handler.
void Silence();

// Stops the process as SIGTSTP would without this handler; returns once it
// is continued.
void StopSelf();

}  // namespace hosts::terminal::signals
