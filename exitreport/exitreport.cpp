// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "exitreport/exitreport.h"

#include "screen/console.h"

// Turns a program's exit code into a one-line report, written by a handler that goes into the exit
// slot. Two tables supply the text: one gives a category by range, the other a message by exact
// code. InstallExitReport has to run before the program ends; ReportExit then hands the slot back
// to the handler saved here and writes the line. ExitReportLine builds the same text as a string
// and touches neither slot nor screen.
pc::ExitProc PreviousExitHandler = nullptr;

namespace {

struct CategoryRange {
  int first;
  int last;
  const char* text;
};

// Inclusive bounds; a code in none of them is of no known type.
constexpr CategoryRange Categories[] = {
    {0, 0, ""},
    {2, 99, "Run time error"},
    {100, 106, "I/O error"},
    {150, 162, "Critical error"},
    {200, 209, "Fatal error"},
    {pc::BreakExitCode, pc::BreakExitCode, "User break"},
};

struct Message {
  int code;
  const char* text;
};

// Codes missing here may still have a category: 10 gives "Run time error" but the fallback
// message.
constexpr Message Messages[] = {
    {0, "Normal end of job"},
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "File access denied"},
    {6, "Invalid file handle"},
    {12, "Invalid file access code"},
    {15, "Invalid drive number  "},
    {16, "Cannot remove current directory"},
    {17, "Cannot rename across drives"},
    {100, "Disk read error"},
    {101, "Disk write error (disk full?)"},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Invalid numeric format"},
    {150, "Disk is write-protected"},
    {151, "Unknown unit"},
    {152, "Drive not ready"},
    {153, "Unknown command"},
    {154, "CRC error in data"},
    {155, "Bad drive request structure length"},
    {156, "Disk seek error"},
    {157, "Unknown media type"},
    {158, "Sector not found"},
    {159, "Printer out of paper"},
    {160, "Device write fault"},
    {161, "Device read fault"},
    {162, "Hardware failure"},
    {200, "Division by zero"},
    {201, "Range check error"},
    {202, "Stack overflow error"},
    {203, "Heap overflow error"},
    {204, "Invalid pointer operation"},
    {205, "Floating point overflow"},
    {206, "Floating point underflow"},
    {207, "Invalid floating point operation"},
    {208, "Overlay manager not installed"},
    {209, "Overlay file read error"},
    {pc::BreakExitCode, "User break"},
};

}  // namespace

std::string ExitCategory(int exitCode) {
  // Both bounds count, so 106 is an I/O error while 107 falls through to the unknown type.
  for (const CategoryRange& range : Categories)
    if (exitCode >= range.first && exitCode <= range.last) return range.text;
  return "Unknown error type";
}

std::string ExitMessage(int exitCode) {
  for (const Message& message : Messages)
    if (message.code == exitCode) return message.text;
  return "I do not know what this error is";
}

std::string ExitReportLine(int exitCode) {
  if (exitCode <= 0) return {};
  // For 3 this gives "Run time error 3: Path not found".
  return ExitCategory(exitCode) + " " + std::to_string(exitCode) + ": " + ExitMessage(exitCode);
}

void InstallExitReport() {
  // Saved before the slot is overwritten. A second call while ReportExit is installed would save
  // ReportExit itself and lose the earlier handler.
  PreviousExitHandler = ExitHandler();
  ExitHandler() = ReportExit;
}

void ReportExit() {
  // Comes before any output, so the slot no longer holds ReportExit while the report is being
  // written.
  ExitHandler() = PreviousExitHandler;
  const int code = ExitCode();
  const std::string category = ExitCategory(code);
  if (code > 0) {
    WriteText(category);
    WriteChar(' ');
    WriteNumber(code);
    WriteText(": ");
  }
  const std::string message = ExitMessage(code);
  if (code > 0) {
    WriteText(message);
    WriteLineEnd();
  }
  // Runs for codes of 0 and below too, where nothing is written.
  ClearErrorPlace();
}
