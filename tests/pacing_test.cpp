// The pacing every real-time host shares, on a fake host whose clock moves
// only when it waits: what each wait sleeps to, and the machine's clock after.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "hosts/pacing/blink.h"
#include "hosts/pacing/pacer.h"

namespace {

using hosts::pacing::Blinking;
using hosts::pacing::BlinkPhase;

constexpr std::uint64_t Ms(double ms) { return static_cast<std::uint64_t>(ms * 1'000'000); }

// A host whose real time stands still but for its waits: a wait ends at its
// time (late by lateNs), at the next key, or when the hold is over.
class FakeHost final : public pc::Host, public hosts::pacing::PacedHost {
 public:
  std::uint64_t nowNs = 0;
  std::uint64_t lateNs = 0;
  Blinking blinks = Blinking::Nothing;
  std::vector<std::uint64_t> keysAtNs;               // keys that come, in order
  std::uint64_t holdUntilNs = 0;                     // the program is held until then
  std::vector<std::optional<std::uint64_t>> sleeps;  // what each wait slept to
  int presents = 0;
  hosts::pacing::Pacer pacer{*this};

  void WaitUntil(pc::Machine& machine, std::uint64_t untilNs) override { pacer.WaitUntil(machine, untilNs); }
  void KeyTestFoundNothing(pc::Machine& machine) override { pacer.KeyTestFoundNothing(machine); }
  void WaitForKey(pc::Machine& machine) override { pacer.WaitForKey(machine); }
  void SyncPoint(pc::Machine& machine) override { pacer.SyncPoint(machine); }
  void Bell(pc::Machine&) override {}
  void Speaker(pc::Machine&, unsigned) override {}
  void ProgramEnded(pc::Machine&, int) override {}

  std::uint64_t RealNs() const override { return nowNs; }
  void AwaitEvents(pc::Machine& machine, std::optional<std::uint64_t> untilNs, bool) override {
    sleeps.push_back(untilNs);
    std::optional<std::uint64_t> wake;
    if (untilNs) wake = std::max(nowNs, *untilNs + lateNs);
    if (!keysAtNs.empty()) wake = std::min(wake.value_or(keysAtNs.front()), std::max(nowNs, keysAtNs.front()));
    if (holdUntilNs > nowNs) wake = std::min(wake.value_or(holdUntilNs), holdUntilNs);
    ASSERT_TRUE(wake) << "a wait for ever";
    ASSERT_LT(sleeps.size(), 100u) << "a wait that never ends";
    nowNs = *wake;
    while (!keysAtNs.empty() && keysAtNs.front() <= nowNs) {
      keysAtNs.erase(keysAtNs.begin());
      machine.Deliver(pc::Stroke::Of({0x1E, 'a'}));
    }
  }
  void Present(pc::Machine&, BlinkPhase, bool) override { ++presents; }
  Blinking Blinks() const override { return blinks; }
  bool Holds(const pc::Machine&) const override { return nowNs < holdUntilNs; }
};

// As the machine does it: the clock moves on to the delay's end, then the host waits.
void DelayTo(FakeHost& host, pc::Machine& machine, std::uint64_t untilNs) {
  machine.CatchUp(untilNs);
  host.WaitUntil(machine, untilNs);
}

struct Case {
  const char* name;
  std::function<void(FakeHost&, pc::Machine&)> setUp;  // the clocks start at 0
  std::function<void(FakeHost&, pc::Machine&)> wait;
  std::vector<std::optional<double>> sleepsMs;  // real time each wait sleeps to; nullopt: until an event
  double machineMs;                             // the machine's clock after
};

TEST(Pacer, EachWaitSleepsToItsTime) {
  const auto at = [](double ms) {
    return [ns = Ms(ms)](FakeHost& host, pc::Machine& machine) {
      host.nowNs = ns;
      machine.CatchUp(ns);
    };
  };
  const auto delay = [](double ms) {
    return [ns = Ms(ms)](FakeHost& host, pc::Machine& machine) { DelayTo(host, machine, machine.NowNs() + ns); };
  };
  const Case cases[] = {
      {"a delay sleeps to its deadline", at(0), delay(200), {200}, 200},
      // Waking at the blink's next change, an absolute time: 8 frames at
      // 59.92 Hz from the first frame. (Adding that time to the time now
      // would sleep for as long as the program has run.)
      {"a delay wakes for each turn of the cursor",
       [&](FakeHost& host, pc::Machine& machine) {
         at(1000)(host, machine);
         host.blinks = Blinking::Cursor;
       },
       delay(500),
       {1068.090788, 1201.602137, 1335.113485, 1468.624834, 1500},
       1500},
      {"blinking text alone turns every 16 frames",
       [](FakeHost& host, pc::Machine&) { host.blinks = Blinking::Text; },
       delay(300),
       {267.022697, 300},
       300},
      // Woken 30 ms late every time: the machine's clock stays on its
      // deadlines, so a tone or a sweep keeps its length, and the next
      // delays, already due, do not sleep.
      {"late wake-ups do not move the machine's clock",
       [](FakeHost& host, pc::Machine&) { host.lateNs = Ms(30); },
       [](FakeHost& host, pc::Machine& machine) {
         for (int i = 1; i <= 3; ++i) DelayTo(host, machine, Ms(15 * i));
       },
       {15},
       45},
      {"a sweep late once keeps to its deadlines after",
       [](FakeHost& host, pc::Machine&) { host.lateNs = Ms(20); },
       [](FakeHost& host, pc::Machine& machine) {
         DelayTo(host, machine, Ms(15));  // woken at 35
         host.lateNs = 0;
         for (int i = 2; i <= 4; ++i) DelayTo(host, machine, Ms(15 * i));
       },
       {15, 45, 60},
       60},
      {"a key test that found nothing waits 5 ms, then 50 ms once the program does nothing but test",
       at(100),
       [](FakeHost& host, pc::Machine& machine) {
         machine.CatchUp(Ms(101));  // the program did something since
         host.KeyTestFoundNothing(machine);
         host.KeyTestFoundNothing(machine);
         host.KeyTestFoundNothing(machine);
       },
       {105, 155, 205},
       205},
      {"a key ends a key test's wait",
       [](FakeHost& host, pc::Machine& machine) {
         machine.CatchUp(Ms(1));
         host.keysAtNs = {Ms(2)};
       },
       [](FakeHost& host, pc::Machine& machine) { host.KeyTestFoundNothing(machine); },
       {5},
       2},
      {"a key wait sleeps until the key, caught up to it",
       [](FakeHost& host, pc::Machine&) { host.keysAtNs = {Ms(1000)}; },
       [](FakeHost& host, pc::Machine& machine) { host.WaitForKey(machine); },
       {std::nullopt},
       1000},
      {"a key wait wakes for the cursor",
       [](FakeHost& host, pc::Machine&) {
         host.keysAtNs = {Ms(300)};
         host.blinks = Blinking::Cursor;
       },
       [](FakeHost& host, pc::Machine& machine) { host.WaitForKey(machine); },
       {133.511349, 267.022697, 400.534046},
       300},
      {"a sync point waits for real time to reach the machine's, late or not",
       [](FakeHost& host, pc::Machine& machine) {
         machine.CatchUp(Ms(16));
         host.lateNs = Ms(4);
       },
       [](FakeHost& host, pc::Machine& machine) { host.SyncPoint(machine); },
       {16},
       20},
      {"a sound waits for real time to reach the machine's",
       [](FakeHost&, pc::Machine& machine) { machine.CatchUp(Ms(10)); },
       [](FakeHost& host, pc::Machine& machine) { host.pacer.BeforeSound(machine); },
       {10},
       10},
      // Held (a terminal too small) from 100 ms to 2100 ms: the delay's end
      // moves out by the time held.
      {"time held does not count",
       [&](FakeHost& host, pc::Machine& machine) {
         at(100)(host, machine);
         host.holdUntilNs = Ms(2100);
       },
       delay(200),
       {std::nullopt, 2300},
       300},
      {"a suspended job's time does not count",
       [](FakeHost& host, pc::Machine&) {
         host.nowNs = Ms(5000);
         host.pacer.Held(Ms(5000));
       },
       delay(100),
       {5100},
       100},
      {"a delay already past does not sleep",
       [](FakeHost& host, pc::Machine&) { host.nowNs = Ms(500); },
       delay(100),
       {},
       100},
  };
  for (const Case& c : cases) {
    FakeHost host;
    pc::Machine machine(host, {});
    c.setUp(host, machine);
    c.wait(host, machine);
    std::vector<std::optional<std::uint64_t>> expected(c.sleepsMs.size());
    std::ranges::transform(c.sleepsMs, expected.begin(),
                           [](const auto& ms) { return ms ? std::optional(Ms(*ms)) : std::nullopt; });
    EXPECT_EQ(host.sleeps, expected) << c.name;
    EXPECT_EQ(machine.NowNs(), Ms(c.machineMs)) << c.name;
  }
}

TEST(Pacer, ShowsEachTurnOfTheBlinkAndNothingMore) {
  FakeHost host;
  pc::Machine machine(host, {});
  host.blinks = Blinking::Cursor;
  DelayTo(host, machine, Ms(1000));  // 7 turns of the cursor, at 133.5 ms each
  EXPECT_EQ(host.presents, 1 + 7);
  host.presents = 0;
  host.blinks = Blinking::Nothing;
  DelayTo(host, machine, Ms(2000));
  EXPECT_EQ(host.presents, 1) << "nothing blinks: shown once, as the wait starts";
}

TEST(BlinkClock, FramesAndPhases) {
  using hosts::pacing::PhaseAtFrame;
  EXPECT_EQ(PhaseAtFrame(0), (BlinkPhase{true, true}));
  EXPECT_EQ(PhaseAtFrame(7), (BlinkPhase{true, true}));
  EXPECT_EQ(PhaseAtFrame(8), (BlinkPhase{true, false}));
  EXPECT_EQ(PhaseAtFrame(16), (BlinkPhase{false, true}));
  EXPECT_EQ(PhaseAtFrame(31), (BlinkPhase{false, false}));
  EXPECT_EQ(PhaseAtFrame(32), (BlinkPhase{true, true}));

  using std::chrono::nanoseconds;
  using namespace std::chrono_literals;
  EXPECT_EQ(hosts::pacing::FrameAt(1s), 59u);
  EXPECT_EQ(hosts::pacing::FrameAt(25s), 1498u) << "59.92 Hz";
  EXPECT_EQ(hosts::pacing::FrameAt(24h), 5'177'088u) << "no overflow over a day";
  // 8 frames are 133.51 ms: the cursor's first turn, reached exactly there.
  const nanoseconds change = hosts::pacing::NextPhaseChange(0ns);
  EXPECT_EQ(change.count(), 133'511'349);
  EXPECT_EQ(hosts::pacing::FrameAt(change), 8u);
  EXPECT_EQ(hosts::pacing::FrameAt(change - 1ns), 7u);
  EXPECT_EQ(hosts::pacing::NextPhaseChange(change), nanoseconds(267'022'697));
  EXPECT_EQ(hosts::pacing::PhaseAt(300ms), (BlinkPhase{false, true}));
  EXPECT_EQ(hosts::pacing::NextChangeNs(0, Blinking::Text), 267'022'697u);
  EXPECT_EQ(hosts::pacing::NextChangeNs(0, Blinking::Nothing), std::nullopt);
}

TEST(BlinkClock, WhatAScreenBlinks) {
  pc::ScreenSnapshot screen;
  EXPECT_EQ(hosts::pacing::WhatBlinks(screen), Blinking::Cursor);
  screen.cursorVisible = false;
  EXPECT_EQ(hosts::pacing::WhatBlinks(screen), Blinking::Nothing);
  screen.cells[1] = 0x87;  // blinking, but nothing to show
  EXPECT_EQ(hosts::pacing::WhatBlinks(screen), Blinking::Nothing);
  screen.cells[0] = 'W';
  EXPECT_EQ(hosts::pacing::WhatBlinks(screen), Blinking::Text);
}

}  // namespace
