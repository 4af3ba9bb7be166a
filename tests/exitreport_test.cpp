// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <string>

#include "exitreport/exitreport.h"
#include "pc/machine.h"
#include "pc/pc.h"
#include "screen/console.h"
#include "support.h"

namespace {

// Programs are ended with chosen exit codes, and the tests check the line the installed report
// writes at the cursor. Each one installs the report before ending, except the one that shows the
// platform's own message instead. Ending runs the handler in the exit slot, which writes its line
// and then passes control to the handler it replaced. The screen, the exit code and the machine's
// internal error place and exit slot are examined after the run.
struct ReportCase {
  int code;
  const char* category;
  const char* message;
};

// Every bound of every category, and every message.
const ReportCase Reports[] = {
    {1, "Unknown error type", "I do not know what this error is"},
    {2, "Run time error", "File not found"},
    {3, "Run time error", "Path not found"},
    {4, "Run time error", "Too many open files"},
    {5, "Run time error", "File access denied"},
    {6, "Run time error", "Invalid file handle"},
    {7, "Run time error", "I do not know what this error is"},
    {12, "Run time error", "Invalid file access code"},
    {15, "Run time error", "Invalid drive number  "},
    {16, "Run time error", "Cannot remove current directory"},
    {17, "Run time error", "Cannot rename across drives"},
    {99, "Run time error", "I do not know what this error is"},
    {100, "I/O error", "Disk read error"},
    {101, "I/O error", "Disk write error (disk full?)"},
    {102, "I/O error", "File not assigned"},
    {103, "I/O error", "File not open"},
    {104, "I/O error", "File not open for input"},
    {105, "I/O error", "File not open for output"},
    {106, "I/O error", "Invalid numeric format"},
    {107, "Unknown error type", "I do not know what this error is"},
    {149, "Unknown error type", "I do not know what this error is"},
    {150, "Critical error", "Disk is write-protected"},
    {151, "Critical error", "Unknown unit"},
    {152, "Critical error", "Drive not ready"},
    {153, "Critical error", "Unknown command"},
    {154, "Critical error", "CRC error in data"},
    {155, "Critical error", "Bad drive request structure length"},
    {156, "Critical error", "Disk seek error"},
    {157, "Critical error", "Unknown media type"},
    {158, "Critical error", "Sector not found"},
    {159, "Critical error", "Printer out of paper"},
    {160, "Critical error", "Device write fault"},
    {161, "Critical error", "Device read fault"},
    {162, "Critical error", "Hardware failure"},
    {163, "Unknown error type", "I do not know what this error is"},
    {199, "Unknown error type", "I do not know what this error is"},
    {200, "Fatal error", "Division by zero"},
    {201, "Fatal error", "Range check error"},
    {202, "Fatal error", "Stack overflow error"},
    {203, "Fatal error", "Heap overflow error"},
    {204, "Fatal error", "Invalid pointer operation"},
    {205, "Fatal error", "Floating point overflow"},
    {206, "Fatal error", "Floating point underflow"},
    {207, "Fatal error", "Invalid floating point operation"},
    {208, "Fatal error", "Overlay manager not installed"},
    {209, "Fatal error", "Overlay file read error"},
    {210, "Unknown error type", "I do not know what this error is"},
    {254, "Unknown error type", "I do not know what this error is"},
    {255, "User break", "User break"},
    {256, "Unknown error type", "I do not know what this error is"},
    {30000, "Unknown error type", "I do not know what this error is"},
};

// A program that ends with code, its report on row 5.
int EndWith(hosts::HeadlessPc& host, int code) {
  return testing_support::RunOn(host, [code] {
    // The report must be in the exit slot before the program ends, since it is only called from
    // there. EndProgram does not return.
    InstallExitReport();
    MoveCursor(1, 5);
    EndProgram(code);
  });
}

TEST(ExitReport, OneLineOfCategoryCodeAndMessage) {
  for (const ReportCase& c : Reports) {
    hosts::HeadlessPc host;
    EXPECT_EQ(EndWith(host, c.code), c.code);
    // Code 2 gives "Run time error 2: File not found". Every line in the table is shorter than 80
    // columns, so each stays on one row.
    const std::string line = std::string(c.category) + " " + std::to_string(c.code) + ": " + c.message;
    EXPECT_EQ(host.Text(1, 5, static_cast<int>(line.size()) + 1), line + " ") << c.code;
    // This comparison is the stricter one for code 15: its message ends in two blanks, which on
    // the screen look the same as empty cells.
    EXPECT_EQ(ExitReportLine(c.code), line) << c.code << ": as hosts repeat it";
    EXPECT_EQ(host.CursorRow(), 6) << c.code << ": a line end follows";
    EXPECT_EQ(host.CursorColumn(), 1) << c.code;
  }
}

TEST(ExitReport, NothingForZeroOrNegativeCodes) {
  // Such codes are still returned to the host unchanged, but the cursor staying on row 5 shows
  // that not even a line end is written.
  for (const int code : {0, -1, -255}) {
    hosts::HeadlessPc host;
    EXPECT_EQ(EndWith(host, code), code);
    EXPECT_EQ(host.Row(5), std::string(80, ' ')) << code;
    EXPECT_EQ(host.CursorRow(), 5) << code;
    EXPECT_EQ(host.CursorColumn(), 1) << code;
    EXPECT_EQ(ExitReportLine(code), "") << code;
  }
  // Zero has a message of its own although no line is made from it, so an empty line does not mean
  // that the code is unknown.
  EXPECT_EQ(ExitMessage(0), "Normal end of job");
  EXPECT_EQ(ExitCategory(0), "");
}

TEST(ExitReport, WritesInTheWindowAndColoursInForce) {
  hosts::HeadlessPc host;
  host.Run([] {
    InitConsole();
    InstallExitReport();
    // The window is 30 columns by 3 rows and the report is 36 characters long. Starting on window
    // row 2, it puts 30 characters there and " error" on row 3; the line end then scrolls
    // everything up by one, so the text ends on screen rows 4 and 5.
    SetWindow(11, 4, 40, 6);
    SetTextColour(14);
    SetBackground(4);
    MoveCursor(1, 2);
    EndProgram(203);
  });
  // The line wraps at the window's edge, and its end scrolls the window.
  EXPECT_EQ(host.Text(11, 4, 30), "Fatal error 203: Heap overflow");
  EXPECT_EQ(host.Text(11, 5, 30), " error" + std::string(24, ' '));
  EXPECT_EQ(host.Text(11, 6, 30), std::string(30, ' '));
  EXPECT_EQ(host.AttrAt(11, 4), 0x4E);
  // The columns left of the window stay blank, so neither the wrap nor the scroll reaches outside
  // it.
  EXPECT_EQ(host.Text(1, 4, 10), std::string(10, ' '));
}

// A run-time error leaves its place for the exit handlers; the report clears it.
TEST(ExitReport, HeapOverflowIsReportedOnceAndThePlaceCleared) {
  pc::MachineConfig config;
  // One byte less than the program asks for, so the allocation fails right at the limit.
  config.heapBytes = 3999;
  hosts::HeadlessPc host(config);
  const int code = host.Run([] {
    InitConsole();
    InstallExitReport();
    AllocateHeap(4000);
  });
  EXPECT_EQ(code, 203);
  EXPECT_EQ(host.Text(1, 1, 36), "Fatal error 203: Heap overflow error");
  // The platform writes its own line when an error place is still set after the handlers have run.
  // Here the report has cleared it, so the error is not announced twice.
  EXPECT_EQ(host.Row(2), std::string(80, ' ')) << "no line of the platform's own follows";
  EXPECT_EQ(pc::Internals(host.machine()).errorPlace, nullptr);
}

TEST(ExitReport, WithoutTheReportThePlatformNamesThePlace) {
  pc::MachineConfig config;
  config.heapBytes = 100;
  hosts::HeadlessPc host(config);
  EXPECT_EQ(host.Run([] {
    // InstallExitReport is left out on purpose: nothing clears the error place, and the platform
    // reports it with the name of the routine that failed.
    InitConsole();
    AllocateHeap(4000);
  }),
            203);
  EXPECT_EQ(host.Text(1, 1, 35), "Runtime error 203 at HeapAllocate. ");
}

// The handler that was in the slot before the report still runs, after it.
std::string Order;
// Exit handlers are plain functions without captures, so the call is recorded in a global string.
void EarlierHandler() { Order += "earlier;"; }
void ProgramWithAnEarlierHandler() {
  InitConsole();
  // This has to come before the report is installed, because installing saves whatever the slot
  // holds as the handler to run next.
  ExitHandler() = EarlierHandler;
  InstallExitReport();
  EXPECT_EQ(PreviousExitHandler, EarlierHandler);
  EndProgram(255);
}

TEST(ExitReport, ChainsToTheHandlerInstalledBeforeIt) {
  // Starting from an empty string makes the later comparison count calls as well: a handler run
  // twice would leave "earlier;earlier;".
  Order.clear();
  hosts::HeadlessPc host;
  EXPECT_EQ(host.Run(ProgramWithAnEarlierHandler), 255);
  EXPECT_EQ(Order, "earlier;");
  EXPECT_EQ(host.Text(1, 1, 26), "User break 255: User break");
  // The slot is empty once the chain has run, so no handler is left to be called again.
  EXPECT_EQ(pc::Internals(host.machine()).exitHandler, nullptr);
}

}  // namespace
