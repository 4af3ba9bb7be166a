// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The terminal host's life cycle as a table: what each sequence of events
// leaves it in, and what the machine is told.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "hosts/terminal/lifecycle.h"

namespace {

using hosts::terminal::Lifecycle;
using Phase = Lifecycle::Phase;
using Output = Lifecycle::Output;

// Times given to the life cycle count nanoseconds, so `1 * S + 150'000'000` is 150 ms after the
// first second.
constexpr std::uint64_t S = 1'000'000'000;

// Each enumerator stands for one call on `Lifecycle`, made by the switch in the loop below.
// `WriteFailed` and `KeyWanted` take no time, so their steps leave `atNs` at 0.
enum class Event { Break, KeyBreak, Gone, InputEnded, WriteFailed, KeyWanted, Tick };
struct Step {
  Event event;
  std::uint64_t atNs = 0;
};

TEST(TerminalLifecycle, EventsAndWhatTheyLeave) {
  const struct {
    const char* what;
    std::vector<Step> steps;
    Phase phase;
    Output output;
    bool reads;
    bool brk;                    // a Ctrl-Break requested, over all the steps
    std::optional<int> failure;  // an output failure reported, over all the steps
    std::optional<std::uint64_t> deadline;
  } cases[] = {
      {"nothing happened", {}, Phase::Live, Output::Working, true, false, std::nullopt, std::nullopt},
      {"a break from outside",
       {{Event::Break, 1 * S}},
       Phase::Ending,
       Output::Working,
       true,
       true,
       std::nullopt,
       1 * S + Lifecycle::GraceNs},
      {"the program ends in time",
       {{Event::Break, 1 * S}, {Event::Tick, 2 * S}},
       Phase::Ending,
       Output::Working,
       true,
       true,
       std::nullopt,
       1 * S + Lifecycle::GraceNs},
      {"the program does not end in time",
       {{Event::Break, 1 * S}, {Event::Tick, 1 * S + Lifecycle::GraceNs}},
       Phase::Halting,
       Output::Working,
       true,
       true,
       std::nullopt,
       1 * S + Lifecycle::GraceNs},
      {"Ctrl-Break typed while a frame goes out: what is left gets 150 ms",
       {{Event::KeyBreak, 1 * S}},
       Phase::Ending,
       Output::Working,
       true,
       true,
       std::nullopt,
       1 * S + 150'000'000},
      {"Ctrl-Break typed after a break from outside: the sooner deadline",
       {{Event::Break, 1 * S}, {Event::KeyBreak, 2 * S}},
       Phase::Ending,
       Output::Working,
       true,
       true,
       std::nullopt,
       2 * S + 150'000'000},
      {"a second break keeps the first deadline",
       {{Event::Break, 1 * S}, {Event::Break, 2 * S}},
       Phase::Ending,
       Output::Working,
       true,
       true,
       std::nullopt,
       1 * S + Lifecycle::GraceNs},
      {"the third break is the machine's to act on",
       {{Event::Break, 1 * S}, {Event::Break, 1 * S}, {Event::Break, 1 * S}},
       Phase::Ending,
       Output::Working,
       true,
       true,
       std::nullopt,
       1 * S + Lifecycle::GraceNs},
      {"the terminal hung up",
       {{Event::Gone, 1 * S}},
       Phase::Ending,
       Output::Gone,
       false,
       true,
       std::nullopt,
       1 * S + Lifecycle::GraceNs},
      {"hung up, then the grace ran out",
       {{Event::Gone, 1 * S}, {Event::Tick, 4 * S}},
       Phase::Halting,
       Output::Gone,
       false,
       true,
       std::nullopt,
       1 * S + Lifecycle::GraceNs},
      {"the input ended; output still works",
       {{Event::InputEnded, 1 * S}},
       Phase::Ending,
       Output::Working,
       false,
       true,
       std::nullopt,
       1 * S + Lifecycle::GraceNs},
      {"a key wanted with the input gone",
       {{Event::InputEnded, 1 * S}, {Event::KeyWanted}},
       Phase::Halting,
       Output::Working,
       false,
       true,
       std::nullopt,
       1 * S + Lifecycle::GraceNs},
      {"a key wanted while the terminal is there",
       {{Event::KeyWanted}},
       Phase::Live,
       Output::Working,
       true,
       false,
       std::nullopt,
       std::nullopt},
      {"a write failed", {{Event::WriteFailed}}, Phase::Live, Output::Failed, true, false, 101, std::nullopt},
      {"a write failed twice: told once",
       {{Event::WriteFailed}, {Event::WriteFailed}},
       Phase::Live,
       Output::Failed,
       true,
       false,
       101,
       std::nullopt},
      {"a write failed because the terminal went away: a break, not an I/O error",
       {{Event::Gone, 1 * S}, {Event::WriteFailed}},
       Phase::Ending,
       Output::Gone,
       false,
       true,
       std::nullopt,
       1 * S + Lifecycle::GraceNs},
      {"a break during the hangup's grace keeps its deadline",
       {{Event::Gone, 1 * S}, {Event::Break, 2 * S}},
       Phase::Ending,
       Output::Gone,
       false,
       true,
       std::nullopt,
       1 * S + Lifecycle::GraceNs},
  };
  for (const auto& c : cases) {
    Lifecycle life;
    bool brk = false;
    std::optional<int> failure;
    for (const Step& step : c.steps) {
      switch (step.event) {
        case Event::Break: life.OutsideBreak(step.atNs); break;
        case Event::KeyBreak: life.KeyBreakWhileWriting(step.atNs); break;
        case Event::Gone: life.TerminalGone(step.atNs); break;
        case Event::InputEnded: life.InputEnded(step.atNs); break;
        case Event::WriteFailed: life.WriteFailed(); break;
        case Event::KeyWanted: life.KeyWanted(); break;
        case Event::Tick: life.Tick(step.atNs); break;
      }
      const Lifecycle::Requests requests = life.TakeRequests();
      brk = brk || requests.brk;
      if (requests.outputFailure) {
        EXPECT_FALSE(failure.has_value()) << c.what << ": the failure was told twice";
        failure = requests.outputFailure;
      }
    }
    EXPECT_EQ(life.phase(), c.phase) << c.what;
    EXPECT_EQ(life.output(), c.output) << c.what;
    EXPECT_EQ(life.Writes(), c.output == Output::Working) << c.what;
    EXPECT_EQ(life.Reads(), c.reads) << c.what;
    EXPECT_EQ(brk, c.brk) << c.what;
    EXPECT_EQ(failure, c.failure) << c.what;
    EXPECT_EQ(life.deadlineNs(), c.deadline) << c.what;
  }
}

// The players are promised an end within 2 s of a signal, even with the
// terminal stalled: the machine is halted at the deadline, and the halt and
// the terminal's restoring after it take a few milliseconds (up to 8 ms
// measured), which the deadline leaves room for.
TEST(TerminalLifecycle, ABreakFromOutsideEndsWithinThePromisedTwoSeconds) {
  constexpr std::uint64_t Promised = 2 * S, HaltAndRestore = 100'000'000;
  for (const bool gone : {false, true}) {
    Lifecycle life;
    if (gone) {
      life.TerminalGone(5 * S);
    } else {
      life.OutsideBreak(5 * S);
    }
    ASSERT_TRUE(life.deadlineNs()) << gone;
    EXPECT_LE(*life.deadlineNs() - 5 * S + HaltAndRestore, Promised) << gone;
    life.Tick(*life.deadlineNs());
    EXPECT_EQ(life.phase(), Phase::Halting) << gone;
  }
}

// A hangup that comes after a write failure was told still ends the
// program as a break; a failure found before the machine runs is kept
// until the host can tell it.
TEST(TerminalLifecycle, RequestsWaitUntilTaken) {
  // Nothing is taken between the two calls, so a single take has to deliver both the failure and
  // the break that came after it.
  Lifecycle life;
  life.WriteFailed();
  life.OutsideBreak(0);
  const Lifecycle::Requests requests = life.TakeRequests();
  EXPECT_TRUE(requests.brk);
  EXPECT_EQ(requests.outputFailure, 101);
  // The second take finds nothing, which is what lets a host ask again and again without acting
  // twice.
  const Lifecycle::Requests again = life.TakeRequests();
  EXPECT_FALSE(again.brk);
  EXPECT_FALSE(again.outputFailure.has_value());
}

// Every break from outside reaches the machine, which stops a program that
// does not end after the third; the breaks of a lost terminal do not count.
TEST(TerminalLifecycle, EachBreakFromOutsideIsARequestToEnd) {
  // The count runs from one take to the next: two breaks give 2, and the third, after that take,
  // gives 1 and not 3.
  Lifecycle life;
  life.OutsideBreak(0);
  life.OutsideBreak(0);
  EXPECT_EQ(life.TakeRequests().endRequests, 2);
  life.OutsideBreak(0);
  EXPECT_EQ(life.TakeRequests().endRequests, 1);
  // A hangup still asks for Ctrl-Break, but adds nothing to the count.
  life.TerminalGone(0);
  const Lifecycle::Requests gone = life.TakeRequests();
  EXPECT_TRUE(gone.brk);
  EXPECT_EQ(gone.endRequests, 0);
}

}  // namespace
