// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The exit report: one line, at the end of the program, on how it ended.
#pragma once

#include <string>

#include "pc/types.h"

extern pc::ExitProc PreviousExitHandler;

void InstallExitReport();  // remembers the handler in the slot and puts ReportExit there
void ReportExit();

// The texts the report is made of, by exit code.
std::string ExitCategory(int exitCode);
std::string ExitMessage(int exitCode);
// The line ReportExit writes, without its line end: "<category> <code>:
// <message>", empty for a code of 0 or below. For a host that repeats it
// where the screen is not seen (standard error, the page's status).
std::string ExitReportLine(int exitCode);
