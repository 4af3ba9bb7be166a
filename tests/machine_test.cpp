// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/headless/headless.h"
#include "pc/machine.h"
#include "pc/pc.h"

namespace {

// Reads the CRT status port until the clock passes ns; returns the last value.
std::uint8_t StatusAt(pc::Machine::State& machine, std::uint64_t ns) {
  std::uint8_t status = 0;
  while (machine.nowNs < ns) status = machine.ReadPort(0x3DA);
  return status;
}

TEST(MachineRetrace, CrtStatusFollowsTheColourAdaptersTiming) {
  // A line is 63.695 us; the last 34 of its 114 character clocks (about 19 us) are retrace.
  struct Case {
    double us;
    std::uint8_t status;
  };
  const Case cases[] = {
      {1, 0x00},                 // line 0, picture
      {44, 0x00},                // line 0, just before its retrace
      {46, 0x01},                // line 0, horizontal retrace
      {64.5, 0x00},              // line 1, picture
      {200 * 63.695 + 1, 0x01},  // line 200: vertical retrace, no sync
      {230 * 63.695 + 1, 0x09},  // line 230: vertical sync
      {240 * 63.695 + 1, 0x01},  // line 240
      {262 * 63.695 + 1, 0x00},  // the next frame's line 0
  };
  for (const Case& c : cases) {
    hosts::HeadlessPc host;
    EXPECT_EQ(StatusAt(pc::Internals(host.machine()), static_cast<std::uint64_t>(c.us * 1000)), c.status)
        << c.us << " us";
  }
}

TEST(MachineRetrace, TwoHundredRetracesAFrame) {
  hosts::HeadlessPc host;
  pc::Machine::State& machine = pc::Internals(host.machine());
  int retraces = 0;
  bool inRetrace = false;
  const std::uint64_t frameNs = 16'688'000;  // 262 lines
  while (machine.nowNs < 3 * frameNs) {
    const bool now = (machine.ReadPort(0x3DA) & 1) != 0;
    retraces += now && !inRetrace;
    inRetrace = now;
  }
  EXPECT_EQ(retraces, 600);
  EXPECT_EQ(machine.CurrentRetrace(), 599) << "the vertical retrace counts with line 199's";
}

TEST(MachineHeap, BlocksStartAtTheMarkAndReleaseFreesAllAfterIt) {
  pc::MachineConfig config;
  config.heapBytes = 10000;
  hosts::HeadlessPc host(config);
  pc::Machine::State& machine = pc::Internals(host.machine());
  const std::size_t mark = machine.heapTop;
  EXPECT_EQ(machine.HeapAllocate(4000), mark);
  EXPECT_EQ(machine.HeapAllocate(4000), mark + 4000);
  machine.HeapRelease(mark);
  EXPECT_EQ(machine.heapTop, mark);
  EXPECT_EQ(machine.HeapAllocate(10000), mark);
}

// The snapshot is what the adapter displays: the mode's segment, and a
// cursor that neither its shape (bit 5 of the start line) nor its place hides.
TEST(MachineSnapshot, ShowsTheDisplayedSegmentAndTheCursorAsSeen) {
  const struct {
    const char* what;
    std::uint8_t mode, start, column, row;
    bool visible;
  } cases[] = {
      {"colour, normal cursor", 3, 6, 10, 5, true},
      {"colour, hidden by its shape", 3, 0x26, 10, 5, false},
      {"colour, below the last row", 3, 6, 10, 25, false},
      {"colour, right of the last column", 3, 6, 80, 5, false},
      {"monochrome", 7, 12, 79, 24, true},
  };
  for (const auto& c : cases) {
    hosts::HeadlessPc host({.videoMode = c.mode});
    pc::Machine::State& inside = pc::Internals(host.machine());
    inside.Segment(pc::MonoSegment)[pc::CellOffset(1, 2)] = 'M';
    inside.Segment(pc::ColourSegment)[pc::CellOffset(1, 2)] = 'C';
    inside.cursorStart = c.start;
    inside.cursorColumn = c.column;
    inside.cursorRow = c.row;
    const pc::ScreenSnapshot shot = host.machine().Snapshot();
    EXPECT_EQ(shot.CharAt(1, 2), c.mode == 7 ? 'M' : 'C') << c.what;
    EXPECT_EQ(shot.cursorVisible, c.visible) << c.what;
    EXPECT_EQ(shot.cursorStart, c.start) << c.what;
    EXPECT_EQ(shot.videoMode, c.mode) << c.what;
  }
}

// A paste far beyond any typing fills the buffer; what comes beyond is
// dropped, and the keys already in it stay in their order.
TEST(MachineKeyboard, AFullBufferDropsTheKeysBeyondIt) {
  hosts::HeadlessPc host;
  pc::Machine& machine = host.machine();
  const std::size_t capacity = pc::Machine::KeyBufferCapacity;
  for (std::size_t i = 0; i < capacity + 1000; ++i)
    machine.Deliver(pc::Stroke::Of(pc::Key{0, static_cast<std::uint8_t>(i < capacity ? 'a' + i % 26 : '!')}));
  EXPECT_EQ(machine.PendingKeys(), capacity);
  pc::Machine::State& inside = pc::Internals(machine);
  std::size_t taken = 0;
  while (inside.KeyPending()) {
    ASSERT_EQ(inside.TakeKey().ch, 'a' + taken % 26) << "key " << taken;
    ++taken;
  }
  EXPECT_EQ(taken, capacity);
  machine.Deliver(pc::Stroke::Of(pc::Key{0, 'z'}));
  EXPECT_EQ(machine.PendingKeys(), 1u) << "once read, the buffer takes keys again";
}

// Every host hands its strokes over in one call: keys and text go into the
// buffer in order, a break is requested, nothing is nothing.
TEST(MachineKeyboard, StrokesArriveInOrderAndABreakIsRequested) {
  hosts::HeadlessPc host;
  pc::Machine& machine = host.machine();
  const std::vector<pc::Stroke> strokes = {
      pc::Stroke::Of({30, 'a'}), {pc::Stroke::Kind::Text, {0, 0x82}}, {}, pc::Stroke::Of({75, 0})};
  machine.Deliver(strokes);
  EXPECT_FALSE(machine.BreakPending());
  machine.Deliver(pc::Stroke::Break());
  EXPECT_TRUE(machine.BreakPending());
  pc::Machine::State& inside = pc::Internals(machine);
  ASSERT_EQ(machine.PendingKeys(), 3u) << "nothing gives no key";
  EXPECT_EQ(inside.TakeKey(), (pc::Key{30, 'a'}));
  EXPECT_EQ(inside.TakeKey(), (pc::Key{0, 0x82}));
  EXPECT_EQ(inside.TakeKey(), (pc::Key{75, 0}));
}

// A host that is asked to end the program at every delay, as by a window
// closed again and again.
class AskingHost final : public pc::Host {
 public:
  void WaitUntil(pc::Machine& machine, std::uint64_t) override {
    ++waits;
    machine.RequestEnd();
  }
  void KeyTestFoundNothing(pc::Machine&) override {}
  void WaitForKey(pc::Machine&) override {}
  void SyncPoint(pc::Machine&) override {}
  void Bell(pc::Machine&) override {}
  void Speaker(pc::Machine&, unsigned) override {}
  void ProgramEnded(pc::Machine&, int) override { ended = true; }
  int waits = 0;
  bool ended = false;
};

bool exitHandlerRan = false;

// Each request to end is a break the program sees; one that does not end
// is stopped as it stands when the host call of the third returns.
TEST(MachineBreak, TheThirdRequestToEndStopsAProgramThatGoesOn) {
  AskingHost host;
  pc::Machine machine(host, pc::ShippedConfig());
  exitHandlerRan = false;
  int breaksSeen = 0;
  machine.Run([&] {
    pc::ExitHandlerSlot() = [] { exitHandlerRan = true; };
    for (;;) {
      pc::WaitMilliseconds(10);
      breaksSeen += pc::BreakRequested();
      pc::ClearBreak();
    }
  });
  EXPECT_TRUE(machine.Halted());
  EXPECT_EQ(host.waits, pc::Machine::EndRequestsBeforeHalt);
  EXPECT_EQ(breaksSeen, pc::Machine::EndRequestsBeforeHalt - 1);
  EXPECT_FALSE(exitHandlerRan) << "a stopped machine runs no exit handler";
  EXPECT_FALSE(host.ended);
}

TEST(MachineBreak, AProgramThatEndsWhenAskedEndsAsItChooses) {
  AskingHost host;
  pc::Machine machine(host, pc::ShippedConfig());
  const int code = machine.Run([] {
    pc::WaitMilliseconds(10);
    if (pc::BreakRequested()) pc::Terminate(255);
  });
  EXPECT_EQ(code, 255);
  EXPECT_FALSE(machine.Halted());
  EXPECT_TRUE(host.ended);
}

TEST(MachineConfig, TheShippedAdapters) {
  const pc::MachineConfig colour = pc::ShippedConfig();
  EXPECT_EQ(colour.videoMode, 3);
  EXPECT_EQ(colour.equipment & 0x30, 0x20);
  const pc::MachineConfig mono = pc::ShippedConfig(pc::Adapter::Monochrome);
  EXPECT_EQ(mono.videoMode, pc::MonochromeMode);
  EXPECT_EQ(mono.equipment & 0x30, 0x30);
  EXPECT_FALSE(mono.recordEvents);
  AskingHost host;
  const pc::Machine machine(host, mono);
  EXPECT_EQ(machine.Snapshot().videoMode, pc::MonochromeMode);
}

// A held key on a program that takes a key every 200 ms (each refused with a
// beep) leaves no more behind than the PC's 15-key buffer; a paste, or a
// different key, is never dropped.
TEST(MachineKeyboard, AHeldKeyStopsAtFifteen) {
  struct Held {
    const char* name;
    std::vector<std::string> batches;  // the keys of each read, in order
    std::size_t pending;
  };
  const std::string twenty(20, 'b');
  const Held cases[] = {
      {"a held key, one repeat a read", std::vector<std::string>(40, "b"), 15},
      {"a paste in one read", {std::string(40, 'b')}, 40},
      {"a paste, then the same key again", {twenty, "b", "b"}, 20},
      {"a held key, two repeats a read", std::vector<std::string>(40, "bb"), 15},
      {"a held key, three repeats a read", std::vector<std::string>(40, "bbb"), 15},
      {"a held key's repeats in one read after a wait", {"b", std::string(40, 'b')}, 15},
      {"other keys after a held one",
       [] {
         std::vector<std::string> batches(20, "b");
         batches.insert(batches.end(), {"\r", "\r"});
         return batches;
       }(),
       17},
      {"different keys typed one by one",
       [] {
         std::vector<std::string> batches(30);
         for (std::size_t i = 0; i < batches.size(); ++i) batches[i] = i % 2 == 0 ? "a" : "b";
         return batches;
       }(),
       30},
  };
  for (const Held& c : cases) {
    AskingHost host;
    pc::Machine machine(host, {});
    for (const std::string& batch : c.batches) {
      std::vector<pc::Stroke> strokes;
      for (const char ch : batch) strokes.push_back(pc::Stroke::Of({0, static_cast<std::uint8_t>(ch)}));
      machine.Deliver(strokes);
    }
    EXPECT_EQ(machine.PendingKeys(), c.pending) << c.name;
  }
}

// A program that sounds a tone while pasted text waits is refusing it: of
// the text that came faster than a hand types, in one batch or in one
// instant, as much is kept as the PC's buffer held. Keys typed one at a
// time, and keys without text, all stay.
TEST(MachineKeyboard, AToneCutsPastedTextToFifteen) {
  const std::string text = "pack my box with five dozen liquor jugs";
  struct Paste {
    const char* name;
    bool oneBatch;
    std::uint64_t everyNs;  // between the batches
    std::string keys;
    std::size_t kept;
  };
  const Paste cases[] = {
      {"in one batch", true, 0, text, 15},
      {"a batch a key, in one instant (the first came alone)", false, 0, text, 16},
      {"a batch a key, typed one at a time", false, 120'000'000, text, text.size()},
      {"Enter and Esc are kept", true, 0, text + "\r\x1b", 17},
  };
  for (const Paste& c : cases) {
    AskingHost host;
    pc::Machine machine(host, {});
    pc::Machine::State& inside = pc::Internals(machine);
    std::vector<pc::Stroke> strokes;
    for (const char ch : c.keys) {
      const auto code = static_cast<std::uint8_t>(ch);
      strokes.push_back({code < ' ' ? pc::Stroke::Kind::Key : pc::Stroke::Kind::Text, {0, code}});
    }
    if (c.oneBatch) {
      machine.Deliver(strokes);
    } else {
      for (const pc::Stroke& stroke : strokes) {
        machine.Deliver(stroke);
        machine.CatchUp(machine.NowNs() + c.everyNs);
      }
    }
    ASSERT_EQ(machine.PendingKeys(), c.keys.size()) << c.name << ": the buffer takes a paste whole";
    inside.SpeakerOn(220);
    EXPECT_EQ(machine.PendingKeys(), c.kept) << c.name;
    EXPECT_EQ(inside.TakeKey().ch, 'p') << c.name << ": the first keys stay";
  }
}

}  // namespace
