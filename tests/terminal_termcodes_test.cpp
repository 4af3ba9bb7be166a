// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// Terminfo entries as control sequences: padding read the way terminfo's
// own output routine reads it, and the real entries of the terminal types
// serial consoles default to.
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "hosts/terminal/output.h"
#include "hosts/terminal/termcodes.h"

namespace {

using namespace hosts::terminal;

TEST(TerminalPadding, WhatCountsAsPadding) {
  const struct {
    std::string text;
    bool padding;
    std::uint32_t us;
    bool mandatory;
    std::size_t length;
  } cases[] = {
      {"$<5>", true, 5000, false, 4},  {"$<50>x", true, 50000, false, 5}, {"$<2.5>", true, 2500, false, 6},
      {"$<.5>", true, 500, false, 5},  {"$<5*>", true, 5000, false, 5},   {"$<200/>", true, 200000, true, 7},
      {"$<3*/>", true, 3000, true, 6}, {"$<>", false, 0, false, 0},       {"$<5", false, 0, false, 0},
      {"$<x>", false, 0, false, 0},    {"$5>", false, 0, false, 0},       {"<5>", false, 0, false, 0},
  };
  for (const auto& c : cases) {
    const auto padding = PaddingAt(c.text);
    ASSERT_EQ(padding.has_value(), c.padding) << c.text;
    if (!padding) continue;
    EXPECT_EQ(padding->us, c.us) << c.text;
    EXPECT_EQ(padding->mandatory, c.mandatory) << c.text;
    EXPECT_EQ(padding->length, c.length) << c.text;
  }
}

TEST(TerminalPadding, KeptOnlyWhereTheTerminalNeedsIt) {
  const struct {
    std::string capability;
    bool pauses;
    std::string kept;
  } cases[] = {
      {"\x1b[H\x1b[J$<50>", false, "\x1b[H\x1b[J"},
      {"\x1b[H\x1b[J$<50>", true, "\x1b[H\x1b[J$<50>"},
      {"\x1b[?5h$<200/>\x1b[?5l", false, "\x1b[?5h$<200/>\x1b[?5l"},  // mandatory: even with flow control
      {"\x1b(B$<4>", false, "\x1b(B"},
      {"$<x>$<2>", false, "$<x>"},  // not padding: kept as it stands
  };
  for (const auto& c : cases) EXPECT_EQ(WithPadding(c.capability, c.pauses), c.kept) << c.capability;

  Output out;
  out.Code("\x1b[?5h$<200/>\x1b[?5l");
  out.Text("$<5>");
  out.Code("$<x>");
  EXPECT_EQ(out.bytes(), "\x1b[?5h\x1b[?5l$<5>$<x>");
  ASSERT_EQ(out.pauses().size(), 1u);
  EXPECT_EQ(out.pauses()[0].at, 5u);
  EXPECT_EQ(out.pauses()[0].us, 200'000u);
}

TEST(TerminalPadding, PausesOnlyWithoutFlowControl) {
  const struct {
    const char* what;
    TerminfoEntry entry;
    int baud;
    bool noPaddingSet;
    bool pauses;
  } cases[] = {
      {"xon", {{}, {}, {"xon"}}, 9600, false, false},
      {"no xon, no padding speed", {}, 9600, false, true},
      {"no xon, NCURSES_NO_PADDING", {}, 9600, true, false},
      {"below the padding speed", {{}, {{"pb", 19200}}, {}}, 9600, false, false},
      {"at the padding speed", {{}, {{"pb", 9600}}, {}}, 9600, false, true},
      {"padding speed 0", {{}, {{"pb", 0}}, {}}, 9600, false, false},
  };
  for (const auto& c : cases) EXPECT_EQ(PausesForPadding(c.entry, c.baud, c.noPaddingSet), c.pauses) << c.what;
}

// The cursor style the game sets is taken back to the user's own, not to
// the steady block most entries' Se names.
TEST(TerminalCodes, CursorStyleResetIsTheUsersOwn) {
  const struct {
    const char* what;
    const char* set;
    const char* reset;
    const char* sent;
  } cases[] = {
      {"DECSCUSR, Se a steady block", "\x1b[%p1%d q", "\x1b[2 q", "\x1b[0 q"},
      {"DECSCUSR, Se a blinking block", "\x1b[%p1%d q", "\x1b[1 q", "\x1b[0 q"},
      {"DECSCUSR, no Se", "\x1b[%p1%d q", "", "\x1b[0 q"},
      {"another way to set it", "\x1b]50;CursorShape=%p1%d\a", "\x1b]50;CursorShape=0\a", "\x1b]50;CursorShape=0\a"},
      {"never set", "", "\x1b[2 q", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CursorShapeResetOf(c.set, c.reset), c.sent) << c.what;
  // The real entries, where the machine has them.
  for (const char* term : {"xterm-256color", "tmux-256color", "vte-256color"}) {
    if (!LoadTerminfo(term, STDOUT_FILENO)) continue;
    EXPECT_EQ(TerminalCodes::FromEntry(LoadedEntry(), false).cursorShapeReset, "\x1b[0 q") << term;
    UnloadTerminfo();
  }
}

// The real entries, where the machine has them: nothing of their padding
// is left in what is sent, and only a terminal that can address its cursor
// gets a move sequence.
TEST(TerminalCodes, RealEntriesSendNoPadding) {
  const struct {
    const char* term;
    bool addressable;
  } cases[] = {{"vt100", true}, {"vt102", true}, {"vt220", true}, {"vt420", true},
               {"linux", true}, {"xterm", true}, {"dumb", false}};
  for (const auto& c : cases) {
    if (!LoadTerminfo(c.term, STDOUT_FILENO)) continue;  // not in this machine's terminfo
    const TerminfoEntry entry = LoadedEntry();
    const TerminalCodes codes = TerminalCodes::FromEntry(entry, PausesForPadding(entry, 38400, false));
    EXPECT_EQ(codes.moveFormat.empty(), !c.addressable) << c.term;
    for (const std::string& code : {codes.clear, codes.reset, codes.bold, codes.underline, codes.reverse,
                                    codes.enterAcs, codes.exitAcs, codes.bell, codes.Move(4, 19)})
      EXPECT_EQ(code.find("$<"), std::string::npos) << c.term;
    UnloadTerminfo();
  }
}

}  // namespace
