// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// Pop-up windows over the playing field: the round trip, the screen segment
// from the equipment flags, and a heap too small for the saved screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "exitreport/exitreport.h"
#include "hosts/headless/headless.h"
#include "pc/events.h"
#include "pc/pc.h"
#include "screen/console.h"
#include "screen/popup.h"
#include "screen/screenutil.h"
#include "screen/video.h"
#include "support.h"

namespace {

using pc::Event;
using pc::EventKind;
using Screen = std::array<std::uint8_t, pc::ScreenBytes>;

Screen ScreenOf(std::uint16_t segment) {
  Screen screen;
  std::copy_n(pc::ScreenMemory(segment), screen.size(), screen.begin());
  return screen;
}

struct Position {
  int column = 0;
  int row = 0;
  friend bool operator==(const Position&, const Position&) = default;
};

// The hardware cursor, 1-based on the screen.
Position HardwareCursor() { return {pc::BiosCursorColumn() + 1, pc::BiosCursorRow() + 1}; }

// What the play-again pop-up's program saw at each step.
struct RoundTrip {
  Screen before, open, after;
  std::size_t heapBefore = 0, heapOpen = 0, heapAfter = 0;
  bool blockAtMark = false;
  std::uint16_t savedColumn = 0, savedRow = 0;
  Position cursorOpen, cursorAfter, farCornerAfter;
  std::uint8_t attributeAfter = 0;
};
TEST(ScreenPopup, RoundTripLeavesScreenCursorWindowAndHeap) {
  hosts::HeadlessPc host({.videoMode = 3, .equipment = 0x20, .logPortReads = true});
  RoundTrip seen;
  testing_support::RunOn(host, [&seen] {
    DetectVideo();
    DrawScreenImage(1);
    MoveCursor(30, 12);
    seen.before = ScreenOf(pc::ColourSegment);
    seen.heapBefore = pc::HeapMark();

    PopupSave save;
    OpenPopup(13, 7, 54, 8, save);
    seen.blockAtMark = save.Block == pc::HeapBlock(seen.heapBefore);
    seen.heapOpen = pc::HeapMark();
    seen.savedColumn = save.CursorColumn;
    seen.savedRow = save.CursorRow;
    seen.open = ScreenOf(pc::ColourSegment);
    seen.cursorOpen = HardwareCursor();

    SetColours(15, 1);
    ClearWindow();
    WriteText(" Play again (same players)? ");

    ClosePopup(save);
    seen.after = ScreenOf(pc::ColourSegment);
    seen.heapAfter = pc::HeapMark();
    seen.cursorAfter = HardwareCursor();
    seen.attributeAfter = TextAttribute();
    MoveCursor(80, 25);  // taken only in the full-screen window
    seen.farCornerAfter = HardwareCursor();
  });

  // Open: the screen and cursor saved in a block at the heap mark, the
  // window cleared in the colours in force (DrawScreenImage's 5 on 0).
  EXPECT_TRUE(seen.blockAtMark);
  EXPECT_EQ(seen.heapOpen, seen.heapBefore + 4000);
  EXPECT_EQ(seen.savedColumn, 30);
  EXPECT_EQ(seen.savedRow, 12);
  EXPECT_EQ(seen.cursorOpen, (Position{13, 7}));
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      const std::size_t at = pc::CellOffset(column - 1, row - 1);
      const bool inWindow = column >= 13 && column <= 54 && row >= 7 && row <= 8;
      const std::uint8_t character = inWindow ? ' ' : seen.before[at];
      const std::uint8_t attribute = inWindow ? 0x05 : seen.before[at + 1];
      ASSERT_EQ(seen.open[at], character) << "column " << column << ", row " << row;
      ASSERT_EQ(seen.open[at + 1], attribute) << "column " << column << ", row " << row;
    }

  // Close: all as before, except the colours the pop-up's owner set.
  EXPECT_EQ(seen.after, seen.before);
  EXPECT_EQ(seen.heapAfter, seen.heapBefore);
  EXPECT_EQ(seen.cursorAfter, (Position{30, 12}));
  EXPECT_EQ(seen.farCornerAfter, (Position{80, 25}));
  EXPECT_EQ(seen.attributeAfter, 0x1F);

  // Two plain moves of the whole screen: no retrace waits, interrupts untouched.
  const std::vector<Event>& log = host.machine().Events().events;
  const auto save =
      std::find_if(log.begin(), log.end(), [](const Event& e) { return e.kind == EventKind::MoveFromScreen; });
  ASSERT_NE(save, log.end());
  std::vector<Event> moves;
  for (auto e = save; e != log.end(); ++e) {
    EXPECT_NE(e->kind, EventKind::PortRead);
    EXPECT_NE(e->kind, EventKind::Interrupts);
    if (e->kind == EventKind::MoveFromScreen || e->kind == EventKind::MoveToScreen) moves.push_back(*e);
  }
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0].value, 4000u);
  EXPECT_EQ(moves[1].kind, EventKind::MoveToScreen);
  EXPECT_EQ(moves[1].value, 4000u);
  EXPECT_EQ(moves[1].offset, 0);
}

void OpenAndClose() {
  InitConsole();
  DetectVideo();
  PopupSave save;
  OpenPopup(13, 4, 65, 11, save);
  ClosePopup(save);
}

TEST(ScreenPopup, SegmentComesFromTheEquipmentFlags) {
  struct Case {
    std::uint8_t videoMode;
    std::uint8_t equipment;
    std::uint16_t segment;
  };
  const Case cases[] = {
      {3, 0x30, 0xB000},  // monochrome flags on a colour mode
      {3, 0x3D, 0xB000},  // other bits do not matter
      {3, 0x20, 0xB800}, {3, 0x10, 0xB800},
      {3, 0x00, 0xB800}, {7, 0x20, 0xB800},  // colour flags on the monochrome mode
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.videoMode) + ", equipment " + std::to_string(c.equipment));
    hosts::HeadlessPc host({.videoMode = c.videoMode, .equipment = c.equipment});
    host.Run(OpenAndClose);
    int moves = 0;
    for (const Event& e : host.machine().Events().events)
      if (e.kind == EventKind::MoveFromScreen || e.kind == EventKind::MoveToScreen) {
        EXPECT_EQ(e.segment, c.segment);
        ++moves;
      }
    EXPECT_EQ(moves, 2);
  }
}

// The end of the program as the exit chain first sees it.
struct AtExit {
  Screen before, screen;
  Position cursor;        // on the screen
  Position windowCursor;  // as the console reports it in the window in force
  bool openReturned = false;
};
AtExit Ending;
pc::ExitProc ReportAfterSnapshot = nullptr;

void SnapshotThenReport() {
  Ending.screen = ScreenOf(pc::ColourSegment);
  Ending.cursor = HardwareCursor();
  Ending.windowCursor = {CursorColumn(), CursorRow()};
  ExitHandler() = ReportAfterSnapshot;
}

void OpenWithoutHeap() {
  InitConsole();
  DetectVideo();
  DrawScreenImage(1);
  InstallExitReport();
  ReportAfterSnapshot = ExitHandler();
  ExitHandler() = SnapshotThenReport;
  MoveCursor(1, 23);
  Ending.before = ScreenOf(pc::ColourSegment);
  PopupSave save;
  OpenPopup(13, 4, 65, 11, save);
  Ending.openReturned = true;
}

TEST(ScreenPopup, HeapTooSmallEndsWithRunTimeError203) {
  hosts::HeadlessPc host({.videoMode = 3, .heapBytes = 3999});
  EXPECT_EQ(host.Run(OpenWithoutHeap), 203);
  EXPECT_FALSE(Ending.openReturned);
  EXPECT_EQ(Ending.screen, Ending.before);
  EXPECT_EQ(Ending.cursor, (Position{1, 23}));
  EXPECT_EQ(Ending.windowCursor, (Position{1, 23}));
  EXPECT_EQ(host.Text(1, 23, 36), "Fatal error 203: Heap overflow error");
}

}  // namespace
