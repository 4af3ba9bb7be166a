// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// Adapter detection, the snow-free copy as the machine's log records it, and
// the cursor shapes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/headless/headless.h"
#include "pc/events.h"
#include "pc/machine.h"
#include "pc/pc.h"
#include "screen/console.h"
#include "screen/screenutil.h"
#include "screen/video.h"

namespace {

using pc::Event;
using pc::EventKind;

// Comes to about 16.69 ms. At one cell per retrace, 2000 cells need 2000 / 200 = 10 frames, the
// middle of the bounds checked below.
constexpr double FrameMs = 262 * 114 * 8 / 14'318.18;  // one colour adapter frame, 200 retraces
// The high byte is the cursor's first scan line and the low byte its last, as the BIOS takes them;
// 0x20 in the high byte hides the cursor.
constexpr std::uint32_t HiddenShape = 0x2000;
constexpr std::uint32_t ColourShape = 0x0607;
constexpr std::uint32_t MonoShape = 0x0C0D;

// Keeps the log's order within one kind but loses the order between kinds, so tests of sequence
// across kinds walk the log itself.
std::vector<Event> EventsOf(hosts::HeadlessPc& host, EventKind kind) {
  std::vector<Event> found;
  for (const Event& e : host.machine().Events().events)
    if (e.kind == kind) found.push_back(e);
  return found;
}

std::vector<std::uint32_t> CursorShapes(hosts::HeadlessPc& host) {
  std::vector<std::uint32_t> shapes;
  for (const Event& e : EventsOf(host, EventKind::CursorShape)) shapes.push_back(e.value);
  return shapes;
}

void DetectAndDraw() {
  InitConsole();
  DetectVideo();
  DrawScreenImage(1);
}

// Walks the log through the steps of each cell's store: reads until the
// picture shows (bit 0 clear), interrupts off, reads until a retrace (bit 0
// or 3), the store, interrupts on. Returns the first step missed, or "".
std::string FirstMissedStep(const std::vector<Event>& log, int cells) {
  std::size_t i = 0;
  // The bounds check comes first, so a log that ends early is reported as a missed step and never
  // read past its end.
  const auto is = [&](EventKind kind) { return i < log.size() && log[i].kind == kind; };
  const auto read = [&](auto test) { return is(EventKind::PortRead) && test(log[i].value); };
  while (i < log.size() && log[i].kind != EventKind::PortRead) ++i;
  for (int cell = 0; cell < cells; ++cell) {
    const std::string where = "cell " + std::to_string(cell) + ": ";
    while (read([](std::uint32_t v) { return (v & 0x01) != 0; })) ++i;
    // The loop above may pass over no reads at all, but one read with bit 0 clear is required:
    // without it the store could fall in the tail of a retrace already under way.
    if (!read([](std::uint32_t v) { return (v & 0x01) == 0; })) return where + "no wait for the retrace to end";
    ++i;
    // Interrupts go off before the wait for the retrace, so that none can come between seeing it
    // and the store.
    if (!is(EventKind::Interrupts) || log[i].value != 0) return where + "interrupts not disabled";
    ++i;
    while (read([](std::uint32_t v) { return (v & 0x09) == 0; })) ++i;
    // Either bit is enough: 0x01, 0x08 and 0x09 all end the wait, while 0x00 is passed over by the
    // loop above.
    if (!read([](std::uint32_t v) { return (v & 0x09) != 0; })) return where + "no wait for the next retrace";
    ++i;
    if (!is(EventKind::Store)) return where + "no store in the retrace";
    ++i;
    if (!is(EventKind::Interrupts) || log[i].value != 1) return where + "interrupts not enabled after the store";
    ++i;
  }
  // Only the kinds that make up a cell's steps count as extra; the cursor shape set after the copy
  // is allowed.
  for (; i < log.size(); ++i)
    if (log[i].kind == EventKind::PortRead || log[i].kind == EventKind::Interrupts || log[i].kind == EventKind::Store)
      return "more after the last cell";
  return "";
}

TEST(ScreenVideo, ColourCopyStoresOneCellPerRetrace) {
  // FirstMissedStep can follow the waits only if the port reads are in the log.
  hosts::HeadlessPc host({.videoMode = 3, .logPortReads = true});
  host.Run(DetectAndDraw);
  const std::vector<Event>& log = host.machine().Events().events;

  EXPECT_EQ(FirstMissedStep(log, 2000), "");
  EXPECT_TRUE(pc::Internals(host.machine()).interruptsEnabled);

  const std::vector<Event> stores = EventsOf(host, EventKind::Store);
  ASSERT_EQ(stores.size(), 2000u);
  for (std::size_t cell = 0; cell < stores.size(); ++cell) {
    ASSERT_EQ(stores[cell].segment, pc::ColourSegment) << "cell " << cell;
    // A cell is a character byte and an attribute byte, so cell 1999, the last, is stored at
    // offset 3998.
    ASSERT_EQ(stores[cell].offset, cell * 2) << "cell " << cell;
    ASSERT_GE(stores[0].retrace, 0);
    // Consecutive numbers show that no retrace is skipped and none takes two cells: cell 5 must
    // land five retraces after cell 0.
    ASSERT_EQ(stores[cell].retrace, stores[0].retrace + static_cast<std::int64_t>(cell)) << "cell " << cell;
  }

  // Hidden from before the first cell until after the last, some ten frames.
  const std::vector<Event> shapes = EventsOf(host, EventKind::CursorShape);
  // Stops the test on a mismatch, because both shapes are indexed below.
  ASSERT_EQ(CursorShapes(host), (std::vector<std::uint32_t>{HiddenShape, ColourShape}));
  EXPECT_LE(shapes[0].timeNs, stores.front().timeNs);
  EXPECT_GE(shapes[1].timeNs, stores.back().timeNs);
  const double frames = static_cast<double>(shapes[1].timeNs - shapes[0].timeNs) / 1e6 / FrameMs;
  EXPECT_GT(frames, 9.5);
  EXPECT_LT(frames, 10.5);
}

TEST(ScreenVideo, MonochromeCopyIsOneBlockMove) {
  // Port reads are logged here too, so that a count of zero means that none took place.
  hosts::HeadlessPc host({.videoMode = 7, .logPortReads = true});
  host.Run(DetectAndDraw);
  const std::vector<Event>& log = host.machine().Events().events;

  EXPECT_EQ(host.machine().Events().Count(EventKind::PortRead), 0u);
  EXPECT_EQ(host.machine().Events().Count(EventKind::Interrupts), 0u);
  EXPECT_EQ(host.machine().Events().Count(EventKind::Store), 0u);
  const std::vector<Event> moves = EventsOf(host, EventKind::MoveToScreen);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].segment, pc::MonoSegment);
  EXPECT_EQ(moves[0].offset, 0);
  // The move is counted in bytes: 80 * 25 cells of two bytes each.
  EXPECT_EQ(moves[0].value, 4000u);

  // Hide, move, show, in that order.
  std::vector<EventKind> order;
  for (const Event& e : log)
    if (e.kind == EventKind::CursorShape || e.kind == EventKind::MoveToScreen) order.push_back(e.kind);
  EXPECT_EQ(order, (std::vector<EventKind>{EventKind::CursorShape, EventKind::MoveToScreen, EventKind::CursorShape}));
  EXPECT_EQ(CursorShapes(host), (std::vector<std::uint32_t>{HiddenShape, MonoShape}));
}

// Three cells into row 2, columns 5 to 7; their neighbours keep the boot blanks.
void CopyThreeCells() {
  InitConsole();
  DetectVideo();
  // The low byte is the character and the high byte the attribute: 0x1E41 is an A in 0x1E.
  const std::uint16_t cells[] = {0x1E41, 0x1E42, 0x1E43};
  // The offset skips the 80 cells of row 1 and four of row 2, which gives byte 168. The count is
  // in cells, not bytes.
  SnowFreeCopy(cells, {ScreenSegment, (80 + 4) * 2}, 3);
}

TEST(ScreenVideo, SnowFreeCopyWritesOnlyTheCellsCounted) {
  // The two modes take different paths, cell by cell in 3 and a block move in 7, and both must
  // read the count the same way.
  for (const std::uint8_t mode : {3, 7}) {
    SCOPED_TRACE("video mode " + std::to_string(mode));
    hosts::HeadlessPc host({.videoMode = mode});
    host.Run(CopyThreeCells);
    EXPECT_EQ(host.Text(4, 2, 5), " ABC ");
    for (const int column : {5, 6, 7}) EXPECT_EQ(host.AttrAt(column, 2), 0x1E) << "column " << column;
    EXPECT_EQ(host.AttrAt(4, 2), 0x07);
    EXPECT_EQ(host.AttrAt(8, 2), 0x07);
  }
}

// Draws nothing, so the log holds just the two shapes set here, the shown one first.
void ShowThenRestore() {
  InitConsole();
  DetectVideo();
  ShowCursor();
  RestoreCursor();
}

TEST(ScreenVideo, ModesGiveAdapterAndCursorShapes) {
  struct Case {
    std::uint8_t mode;
    std::uint8_t isColour;
    std::uint16_t segment;
    std::uint32_t shown;     // ShowCursor, from the adapter DetectVideo found
    std::uint32_t restored;  // RestoreCursor, from the mode's low three bits
  };
  // The last row tells the two sources apart: mode 0x0F is detected as colour, so ShowCursor gives
  // the colour shape, but 0x0F AND 7 is 7, so RestoreCursor gives the monochrome one.
  const Case cases[] = {
      {0x02, 1, 0xB800, ColourShape, ColourShape},
      {0x03, 1, 0xB800, ColourShape, ColourShape},
      {0x07, 0, 0xB000, MonoShape, MonoShape},
      {0x0F, 1, 0xB800, ColourShape, MonoShape},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("video mode " + std::to_string(c.mode));
    hosts::HeadlessPc host({.videoMode = c.mode});
    host.Run(ShowThenRestore);
    EXPECT_EQ(IsColour, c.isColour);
    EXPECT_EQ(ScreenSegment, c.segment);
    EXPECT_EQ(CursorShapes(host), (std::vector<std::uint32_t>{c.shown, c.restored}));
  }
}

// A program that switched to the monochrome mode and back.
void RestoreAcrossModeChanges() {
  InitConsole();
  DetectVideo();
  // The mode changes without a second DetectVideo, so what that found for mode 3 still stands. A
  // RestoreCursor relying on it would give the colour shape here.
  pc::Current().videoMode = 7;
  RestoreCursor();
  pc::Current().videoMode = 3;
  RestoreCursor();
}

TEST(ScreenVideo, RestoreCursorReadsTheModeEachTime) {
  hosts::HeadlessPc host({.videoMode = 3});
  host.Run(RestoreAcrossModeChanges);
  EXPECT_EQ(CursorShapes(host), (std::vector<std::uint32_t>{MonoShape, ColourShape}));
}

}  // namespace
