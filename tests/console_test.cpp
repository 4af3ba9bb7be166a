// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exitreport/exitreport.h"
#include "pc/keys.h"
#include "pc/pc.h"
#include "screen/console.h"
#include "support.h"

using testing_support::RunOn;

namespace {

// Small console programs run on a simulated PC, and the tests then compare what they left behind:
// cell text, colour attributes, cursor, bell count, clock and exit code. Every test builds its own
// host, and a table test builds one per case, so no screen or key queue carries over. Typed keys
// and breaks are scripted on the host before the run; results come back through variables captured
// by reference or from the host once the program has ended. Window positions inside a program
// count from the window's corner, while the host counts from the screen's.
struct WindowCase {
  const char* name;
  int x1, y1, x2, y2;
  bool taken;
};

TEST(ConsoleWindow, TakesOnlyWindowsInsideTheScreen) {
  const WindowCase cases[] = {
      {"full screen", 1, 1, 80, 25, true},    {"one cell", 40, 12, 40, 12, true}, {"left edge 0", 0, 1, 80, 25, false},
      {"right edge 81", 1, 1, 81, 25, false}, {"bottom 26", 1, 1, 80, 26, false}, {"x1 after x2", 10, 1, 9, 25, false},
      {"y1 after y2", 1, 10, 80, 9, false},   {"top 0", 1, 0, 80, 25, false},
  };
  for (const WindowCase& c : cases) {
    hosts::HeadlessPc host;
    int column = 0, row = 0;
    RunOn(host, [&] {
      // A known starting window tells the two outcomes apart. Cell (3, 2) of a window at (5, 5) is
      // screen cell (5+3-1, 5+2-1) = (7, 6), so a refused window leaves the cursor at (7, 6),
      // while an accepted one sends it to its own top left corner.
      SetWindow(5, 5, 20, 10);
      MoveCursor(3, 2);
      SetWindow(c.x1, c.y1, c.x2, c.y2);
      column = host.CursorColumn();
      row = host.CursorRow();
    });
    if (c.taken) {
      EXPECT_EQ(column, c.x1) << c.name;
      EXPECT_EQ(row, c.y1) << c.name;
    } else {
      EXPECT_EQ(column, 7) << c.name << ": the window and cursor stay";
      EXPECT_EQ(row, 6) << c.name;
    }
  }
}

TEST(ConsoleWindow, MovesOutsideTheWindowAreIgnored) {
  hosts::HeadlessPc host;
  std::vector<std::pair<int, int>> seen;
  RunOn(host, [&] {
    SetWindow(11, 6, 30, 10);  // 20 columns, 5 rows
    // The first move goes to the far corner, so a later move that was clamped or partly applied
    // would show as a different position. The final (1, 1) proves that refused moves do not block
    // a valid one after them.
    for (const auto& [column, row] :
         std::vector<std::pair<int, int>>{{20, 5}, {21, 1}, {1, 6}, {0, 1}, {1, 0}, {1, 1}}) {
      MoveCursor(column, row);
      seen.emplace_back(CursorColumn(), CursorRow());
    }
  });
  const std::vector<std::pair<int, int>> expected = {{20, 5}, {20, 5}, {20, 5}, {20, 5}, {20, 5}, {1, 1}};
  EXPECT_EQ(seen, expected);
}

TEST(ConsoleOutput, WrapsAtTheWindowEdgeAndScrollsInsideIt) {
  hosts::HeadlessPc host;
  RunOn(host, [] {
    SetTextColour(14);
    SetBackground(1);
    // Setting colours affects only what is written later, so the clear is what gives the screen
    // its 0x1E cells (1*16 + 14). The checks outside the window rely on them: a scroll that
    // reached too far would bring in 0x4E cells.
    ClearWindow();            // the whole screen blue
    SetWindow(11, 6, 15, 7);  // 5 columns, 2 rows
    SetBackground(4);
    WriteText("abcdefghij");  // fills both rows; the cursor wraps below the last
    WriteText("klm");         // scrolls: fghij moves up, klm on the new row
  });
  EXPECT_EQ(host.Text(11, 6, 5), "fghij");
  EXPECT_EQ(host.Text(11, 7, 5), "klm  ");
  EXPECT_EQ(host.AttrAt(14, 7), 0x4E) << "the new row is blank in the colours in force";
  EXPECT_EQ(host.Text(10, 6, 1), " ");
  EXPECT_EQ(host.AttrAt(10, 6), 0x1E) << "nothing outside the window moves";
  EXPECT_EQ(host.AttrAt(11, 5), 0x1E);
  EXPECT_EQ(host.CursorColumn(), 14);
  EXPECT_EQ(host.CursorRow(), 7);
}

TEST(ConsoleOutput, ControlCodes) {
  hosts::HeadlessPc host;
  RunOn(host, [] {
    SetWindow(11, 6, 20, 8);
    // The cursor steps back onto the b and X overwrites it, leaving "aX". Y then replaces the a,
    // and Z lands one row down in column 2. The last write returns to column 1, stays there
    // through both backspaces and puts the exclamation mark in front of the Z.
    WriteText("ab\bX");    // 8 moves left, erasing nothing
    WriteText("\rY");      // 13 goes to column 1
    WriteText("\nZ");      // 10 goes down, column kept
    WriteText("\r\b\b!");  // 8 at column 1 stays
    WriteChar(7);          // the bell shows nothing
  });
  EXPECT_EQ(host.Text(11, 6, 3), "YX ");
  EXPECT_EQ(host.Text(11, 7, 3), "!Z ");
  EXPECT_EQ(host.Bells(), 1u);
  EXPECT_EQ(host.CursorColumn(), 12);
  // The clock starts at 0 and moves only by the length of the tone, so text output costs no
  // simulated time.
  EXPECT_EQ(host.NowMs(), pc::Machine::BellMs) << "the bell returns when it has ended";
}

TEST(ConsoleOutput, AnyOtherCodeShowsItsGlyph) {
  hosts::HeadlessPc host;
  RunOn(host, [] {
    for (int code : {0, 1, 9, 12, 27, 127, 0xC4, 255}) WriteChar(static_cast<std::uint8_t>(code));
  });
  // Built from a list of characters, because a string literal would end at the leading zero code.
  // Codes 7, 8, 10 and 13 are left out of the test since they act instead of showing a glyph.
  const std::string expected = {'\0', '\x01', '\x09', '\x0c', '\x1b', '\x7f', '\xc4', '\xff'};
  EXPECT_EQ(host.Text(1, 1, 8), expected);
}

TEST(ConsoleOutput, NumbersAreRightAlignedInTheirWidth) {
  struct Case {
    long value;
    int width;
    const char* shown;
  };
  // The width is a minimum: 123 in width 2 is written whole, and a minus sign counts towards the
  // width, so -3 in width 4 gets two blanks.
  const Case cases[] = {{7, 2, " 7"}, {26, 2, "26"}, {123, 2, "123"}, {5, 0, "5"}, {-3, 4, "  -3"}, {0, 1, "0"}};
  for (const Case& c : cases) {
    hosts::HeadlessPc host;
    RunOn(host, [&] { WriteNumber(c.value, c.width); });
    // One cell more than the expected text is read, so a stray digit or blank-filled overrun in
    // another character would fail the comparison.
    EXPECT_EQ(host.Text(1, 1, static_cast<int>(std::string(c.shown).size()) + 1), std::string(c.shown) + " ")
        << c.value << " in " << c.width;
  }
}

TEST(ConsoleOutput, ClearToEndOfLineAndDeleteLineStayInTheWindow) {
  hosts::HeadlessPc host;
  RunOn(host, [] {
    SetWindow(11, 6, 20, 9);
    // The fourth line has no line end: on the window's last row it would scroll "row one" away
    // before the edits start.
    for (const char* line : {"row one\r\n", "row two\r\n", "row three\r\n", "row four"}) WriteText(line);
    MoveCursor(4, 1);
    ClearToEndOfLine();
    MoveCursor(5, 2);
    SetBackground(2);
    // Rows three and four move up over row two, and the freed fourth row takes background 2 with
    // the default foreground 7, giving 0x27.
    DeleteLine();
  });
  EXPECT_EQ(host.Text(11, 6, 10), "row       ");
  EXPECT_EQ(host.Text(11, 7, 10), "row three ");
  EXPECT_EQ(host.Text(11, 8, 10), "row four  ");
  EXPECT_EQ(host.Text(11, 9, 10), "          ");
  EXPECT_EQ(host.AttrAt(11, 9), 0x27) << "the last line is blank in the colours in force";
  EXPECT_EQ(host.CursorColumn(), 15) << "delete line leaves the cursor";
  EXPECT_EQ(host.CursorRow(), 7);
}

TEST(ConsoleColours, AttributesFromTextColourBackgroundAndLowIntensity) {
  struct Case {
    int fore, back;
    bool low;
    std::uint8_t attribute;
  };
  // The attribute is blink (0x80) plus background times 16 plus the low four bits of the
  // foreground. For 129 on 15 that is 0x80 + 7*16 + 1 = 0xF1. Low intensity clears the 0x08 bit
  // and leaves blink alone, so 0xFF becomes 0xF7.
  const Case cases[] = {
      {14, 4, false, 0x4E}, {129, 15, false, 0xF1},  // 15 keeps its low three bits; above 15 blinks
      {16, 0, false, 0x80}, {31, 9, false, 0x9F},   {15, 0, true, 0x07}, {255, 255, true, 0xF7},
  };
  for (const Case& c : cases) {
    hosts::HeadlessPc host;
    std::uint8_t attribute = 0;
    RunOn(host, [&] {
      SetTextColour(c.fore);
      SetBackground(c.back);
      if (c.low) LowIntensity();
      attribute = TextAttribute();
    });
    EXPECT_EQ(attribute, c.attribute) << c.fore << " on " << c.back;
  }
}

TEST(ConsoleKeys, ExtendedKeyReadsAsZeroThenItsScanCode) {
  hosts::HeadlessPc host;
  std::vector<int> codes;
  // A key not yet typed is not available: "b" is typed only once the program asks.
  host.PressExtended(pc::scan::Right).Type("ab");
  RunOn(host, [&] {
    // The first read returns 0 and leaves the scan code waiting, hence the 1 after it; the second
    // returns 77 for Right. After that nothing waits until the next read asks for a key.
    for (int i = 0; i < 3; ++i) {
      codes.push_back(ReadKey());
      codes.push_back(KeyAvailable());
    }
  });
  EXPECT_EQ(codes, (std::vector<int>{0, 1, 77, 0, 'a', 0}));
}

TEST(ConsoleKeys, AKeyWithNeitherCharacterNorScanCodeIsALoneZero) {
  hosts::HeadlessPc host;
  // With no scan code to follow, the zero must stand alone. If a second half were still delivered,
  // the next read would return it instead of the a.
  host.Press(pc::Key{0, 0}).Type("ab");
  std::vector<int> codes;
  RunOn(host, [&] {
    codes.push_back(ReadKey());
    codes.push_back(KeyAvailable());
    codes.push_back(ReadKey());
  });
  EXPECT_EQ(codes, (std::vector<int>{0, 0, 'a'}));
}

struct LineCase {
  const char* name;
  std::string typed;  // ends with Enter
  std::size_t max;
  std::string line;
  std::string echoed;  // what is left on row 1
};

TEST(ConsoleReadLine, EditsAsTyped) {
  // Octal escapes stop after three digits, so "\0339" is Esc and then a 9. The limit applies to
  // the line returned and not to the typing: with max 4 all nine digits are echoed, but only
  // "1234" comes back.
  const LineCase cases[] = {
      {"plain", "12\r", 20, "12", "12"},
      {"backspace", "12\b3\r", 20, "13", "13"},
      {"ctrl-s erases one", "12\x13\r", 20, "1", "1 "},
      {"esc erases all", "123\0339\r", 20, "9", "9  "},
      {"ctrl-a erases all", "123\x01\r", 20, "", "   "},
      {"backspace on nothing", "\b\b7\r", 20, "7", "7"},
      {"other control keys ignored", "1\003\t\004\0312\r", 20, "12", "12"},
      {"first max characters", "123456789\r", 4, "1234", "123456789"},
      {"blanks kept", " 7 \r", 20, " 7 ", " 7 "},
  };
  for (const LineCase& c : cases) {
    hosts::HeadlessPc host;
    host.Type(c.typed);
    std::string line;
    RunOn(host, [&] { line = ReadLine(c.max); });
    EXPECT_EQ(line, c.line) << c.name;
    // Blanks at the end of the expected echo stand for erased cells; comparing the line alone
    // would not show whether the screen was cleaned up.
    EXPECT_EQ(host.Text(1, 1, static_cast<int>(c.echoed.size())), c.echoed) << c.name;
    EXPECT_EQ(host.CursorColumn(), 1) << c.name << ": Enter echoes a line end";
    EXPECT_EQ(host.CursorRow(), 2) << c.name;
  }
}

TEST(ConsoleReadLine, ExtendedKeysAreIgnored) {
  hosts::HeadlessPc host;
  // Both halves of an extended key must be dropped. Left has scan code 75 and F1 has 59, which
  // taken as characters would add a K and a semicolon to the line.
  host.Type("1").PressExtended(pc::scan::Left).PressExtended(pc::scan::F1).Type("2\r");
  std::string line;
  RunOn(host, [&] { line = ReadLine(20); });
  EXPECT_EQ(line, "12");
}

TEST(ConsoleReadLine, HoldsAtMost126Characters) {
  hosts::HeadlessPc host;
  host.Type(std::string(130, 'x') + "\b\r");
  std::string line;
  // Asking for 255 keeps the caller's limit out of play, so the 126 comes from the line buffer
  // itself. Had all 130 keys been held, the backspace would have left 129.
  RunOn(host, [&] { line = ReadLine(255); });
  EXPECT_EQ(line, std::string(125, 'x')) << "the four keys past 126 are not taken; backspace erases the 126th";
}

TEST(ConsoleDelay, KeysTypedMeanwhileStayQueued) {
  hosts::HeadlessPc host;
  // The keys arrive at 10 ms, inside the 50 ms delay, which must neither end early nor swallow
  // them. Reading them afterwards takes no time, so the clock still shows 50.
  host.TypeAt(10, "ab");
  bool waiting = false;
  std::vector<int> codes;
  RunOn(host, [&] {
    Delay(50);
    waiting = KeyAvailable();
    codes.push_back(ReadKey());
    codes.push_back(ReadKey());
  });
  EXPECT_TRUE(waiting);
  EXPECT_EQ(codes, (std::vector<int>{'a', 'b'}));
  EXPECT_DOUBLE_EQ(host.NowMs(), 50);
}

// Ctrl-Break acts at the next output or key read, after discarding waiting keys.
void BreakDuringOutput() {
  InitConsole();
  InstallExitReport();
  // A row well below the top keeps the caret line and the report line, on rows 10 and 11, apart
  // from anything else on the screen.
  MoveCursor(1, 10);
  Delay(100);  // the break arrives here
  WriteText("never shown");
}

void BreakDuringKeyRead() {
  InitConsole();
  InstallExitReport();
  MoveCursor(1, 10);
  // The break is already pending, so this read ends the program instead of returning a key.
  ReadKey();
  WriteText("never shown");
}

TEST(ConsoleBreak, EndsWithCaretCAndTheUserBreakReport) {
  struct Case {
    const char* name;
    void (*entry)();
    bool timed;
  };
  for (const Case& c :
       {Case{"during output", BreakDuringOutput, true}, Case{"during a key read", BreakDuringKeyRead, false}}) {
    hosts::HeadlessPc host;
    // The timed case queues two keys at 20 ms and breaks at 50 ms, both within the 100 ms delay,
    // so there are keys to discard when the write notices the break.
    if (c.timed)
      host.TypeAt(20, "xy").BreakAt(50);
    else
      host.Break();
    EXPECT_EQ(host.Run(c.entry), 255) << c.name;
    EXPECT_EQ(host.Text(1, 10, 3), "^C ") << c.name;
    EXPECT_EQ(host.Text(1, 11, 27), "User break 255: User break ") << c.name;
    EXPECT_EQ(host.CursorRow(), 12) << c.name;
    EXPECT_EQ(host.CursorColumn(), 1) << c.name;
    EXPECT_EQ(host.machine().PendingKeys(), 0u) << c.name << ": waiting keys are discarded";
  }
}

TEST(ConsoleBreak, WithBreakCheckingOffABreakIsDropped) {
  hosts::HeadlessPc host;
  host.Break().Type("k");
  int key = 0;
  const int code = RunOn(host, [&] {
    // Checking has to be off before the read, which would otherwise act on the pending break. The
    // read then skips it and delivers the k.
    SetBreakChecking(false);
    key = ReadKey();
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(key, 'k');
}

TEST(ConsoleOutput, AFailedOutputEndsTheProgramWithItsCode) {
  hosts::HeadlessPc host;
  bool after = false;
  const int code = RunOn(host, [&] {
    // The failure is only noted here; the write that follows acts on it and does not return, which
    // is why the flag stays false.
    host.machine().ReportOutputFailure(101);
    WriteText("x");
    after = true;
  });
  EXPECT_EQ(code, 101);
  EXPECT_FALSE(after);
}

}  // namespace
