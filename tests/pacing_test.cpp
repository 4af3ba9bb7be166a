// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The pacing every real-time host shares, on a fake host whose clock moves
// only when it waits: what each wait sleeps to, and the machine's clock after.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "hosts/headless/headless.h"
#include "hosts/keyboard/keytable.h"
#include "hosts/pacing/blink.h"
#include "hosts/pacing/pacer.h"
#include "hosts/pacing/trace.h"
#include "hosts/replay/paced.h"
#include "pc/pc.h"
#include "pc/recorder.h"
#include "record/format.h"
#include "record/writer.h"

namespace {

using hosts::pacing::Blinking;
using hosts::pacing::BlinkPhase;

constexpr std::uint64_t Ms(double ms) { return static_cast<std::uint64_t>(ms * 1'000'000); }

// A host whose real time stands still but for its waits: a wait ends at its
// time (late by lateNs), at the next key, or when the hold is over.
class FakeHost final : public hosts::pacing::RealTimeHost {
 public:
  std::uint64_t nowNs = 0;
  std::uint64_t lateNs = 0;
  Blinking blinks = Blinking::Nothing;
  std::vector<std::uint64_t> keysAtNs;               // keys that come, in order
  pc::Stroke key = pc::Stroke::Of({0x1E, 'a'});      // each of them
  std::uint64_t holdFromNs = 0;                      // the program is held from then
  std::uint64_t holdUntilNs = 0;                     // until then
  std::optional<std::uint64_t> stopAtNs;             // the host stops the program then
  std::optional<std::uint64_t> ownDeadlineNs;        // the host's own time to wake for
  std::vector<std::optional<std::uint64_t>> sleeps;  // what each wait slept to
  std::vector<hosts::pacing::Tone> tones;
  int presents = 0;

  using RealTimeHost::Held;

  std::uint64_t RealNs() const override { return nowNs; }
  void AwaitEvents(pc::Machine& machine, const hosts::pacing::EventWait& wait) override {
    std::optional<std::uint64_t> untilNs;
    if (wait.timeoutNs) untilNs = nowNs + *wait.timeoutNs;
    sleeps.push_back(untilNs);
    std::optional<std::uint64_t> wake;
    if (untilNs) wake = *untilNs + lateNs;
    if (!keysAtNs.empty()) wake = std::min(wake.value_or(keysAtNs.front()), std::max(nowNs, keysAtNs.front()));
    if (holdUntilNs > nowNs) wake = std::min(wake.value_or(holdUntilNs), holdUntilNs);
    if (holdFromNs > nowNs) wake = std::min(wake.value_or(holdFromNs), holdFromNs);
    if (stopAtNs > nowNs) wake = std::min(wake.value_or(*stopAtNs), *stopAtNs);
    ASSERT_TRUE(wake) << "a wait for ever";
    ASSERT_LT(sleeps.size(), 100u) << "a wait that never ends";
    nowNs = *wake;
    if (stopAtNs && nowNs >= *stopAtNs) StopProgram(machine);
    while (!keysAtNs.empty() && keysAtNs.front() <= nowNs) {
      keysAtNs.erase(keysAtNs.begin());
      HandOver(machine, {&key, 1});
    }
  }
  void Present(pc::Machine&, BlinkPhase, bool) override {
    // A loop of steps that never waits shows the screen without end.
    if (++presents > 10'000) throw std::runtime_error("steps that never wait");
  }
  Blinking Blinks() const override { return blinks; }
  void Sound(pc::Machine&, const hosts::pacing::Tone& tone) override { tones.push_back(tone); }
  bool Open(pc::Machine&) override { return true; }
  void Close(pc::Machine&, const hosts::pacing::Ending&) override {}
  // Gone once passed, as a host's own deadline is once it has acted on it.
  std::optional<std::uint64_t> OwnDeadlineNs() const override {
    return ownDeadlineNs > nowNs ? ownDeadlineNs : std::nullopt;
  }
  bool Holds(const pc::Machine&) const override { return nowNs >= holdFromNs && nowNs < holdUntilNs; }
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
      // Once the program does nothing but test, only a key can change what
      // it does: it sleeps until one, or the blink's next turn.
      {"a key test that found nothing waits 5 ms, then for a key once the program does nothing but test",
       [&](FakeHost& host, pc::Machine& machine) {
         at(100)(host, machine);
         host.keysAtNs = {Ms(2000)};
       },
       [](FakeHost& host, pc::Machine& machine) {
         machine.CatchUp(Ms(101));  // the program did something since
         host.KeyTestFoundNothing(machine);
         host.KeyTestFoundNothing(machine);
       },
       {105, std::nullopt},
       2000},
      {"a program that does nothing but test wakes only for the blinking text",
       [&](FakeHost& host, pc::Machine& machine) {
         at(100)(host, machine);
         host.blinks = Blinking::Text;
         host.keysAtNs = {Ms(600)};
       },
       [](FakeHost& host, pc::Machine& machine) {
         for (int i = 0; i < 4 && machine.PendingKeys() == 0; ++i) host.KeyTestFoundNothing(machine);
       },
       {105, 267.022697, 534.045394, 801.068091},
       600},
      {"a wait wakes for the host's own deadline",
       [](FakeHost& host, pc::Machine&) { host.ownDeadlineNs = Ms(30); },
       delay(100),
       {30, 100},
       100},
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
       [](FakeHost& host, pc::Machine& machine) { host.Speaker(machine, 220); },
       {10},
       10},
      {"a bell waits for real time to reach the machine's",
       [](FakeHost&, pc::Machine& machine) { machine.CatchUp(Ms(10)); },
       [](FakeHost& host, pc::Machine& machine) { host.Bell(machine); },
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
         host.Held(Ms(5000));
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

// Programs for the host that runs them in steps.
void ThreeDelays() {
  for (int i = 0; i < 3; ++i) pc::WaitMilliseconds(15);
}
void TwoDelays() {
  pc::WaitMilliseconds(20);
  pc::WaitMilliseconds(20);
}
void LongDelay() { pc::WaitMilliseconds(1000); }
void BusyFor50Ms() {
  const std::uint64_t start = pc::TimeOfDayMs();
  while (pc::TimeOfDayMs() - start < 50) (void)pc::ReadPort(0x3DA);
}
void BusyForEver() {
  for (;;) (void)pc::ReadPort(0x3DA);
}
void ReadsAKey() {
  pc::WaitForKey();
  pc::DiscardKeys();
}
void TestsForAKey() {
  while (!pc::KeyPending()) {
  }
}

constexpr std::uint64_t Us(std::uint64_t us) { return us * 1'000; }

// The host owns the loop: the program runs in steps, and between them the
// host sleeps as the step says.
TEST(Pacer, InStepsEachWaitSleepsToItsTime) {
  const struct {
    const char* name;
    std::function<void(FakeHost&)> setUp;
    void (*program)();
    std::vector<std::optional<std::uint64_t>> sleeps;  // real time each wait slept to; nullopt: until an event
    std::uint64_t machineNs;                           // the machine's clock at the end
  } cases[] = {
      {"late wake-ups do not move the machine's clock",
       [](FakeHost& host) { host.lateNs = Ms(30); },
       ThreeDelays,
       {Ms(15)},
       Ms(45)},
      // Held from 10 ms (a delay due at 20) to 100 ms: no step until the
      // hold is over, and the delays' ends move out by the time held.
      {"a hold while a delay is due",
       [](FakeHost& host) {
         host.holdFromNs = Ms(10);
         host.holdUntilNs = Ms(100);
       },
       TwoDelays,
       {Ms(20), std::nullopt, Ms(110), Ms(130)},
       Ms(40)},
      // Each slice runs to real time; the next comes a sync period on, not at once.
      {"a busy program runs in slices a sync period apart",
       [](FakeHost&) {},
       BusyFor50Ms,
       {Us(16'001), Us(32'001), Us(48'001), Us(64'001)},
       Ms(50)},
      {"a key wait sleeps until the key, caught up to it",
       [](FakeHost& host) { host.keysAtNs = {Ms(300)}; },
       ReadsAKey,
       {std::nullopt},
       Ms(300)},
      {"a program that does nothing but test waits for a key",
       [](FakeHost& host) { host.keysAtNs = {Ms(300)}; },
       TestsForAKey,
       {std::nullopt},
       Ms(300)},
      {"a key wait wakes for the cursor",
       [](FakeHost& host) {
         host.keysAtNs = {Ms(300)};
         host.blinks = Blinking::Cursor;
       },
       ReadsAKey,
       {Ms(133.511349), Ms(267.022697), Ms(400.534046)},
       Ms(300)},
  };
  for (const auto& c : cases) {
    FakeHost host;
    pc::Machine machine(host, {});
    c.setUp(host);
    EXPECT_EQ(host.Run(machine, c.program), 0) << c.name;
    EXPECT_EQ(host.sleeps, c.sleeps) << c.name;
    EXPECT_EQ(machine.NowNs(), c.machineNs) << c.name;
  }
}

// What a recorder hears of the run's end.
class Ends final : public pc::Recorder {
 public:
  bool Took(const pc::Input& input) override {
    halts += input.kind == pc::Input::Kind::Halt;
    return true;
  }
  void Ended(int, bool halted, std::uint64_t) override { ends.push_back(halted); }
  int halts = 0;
  std::vector<bool> ends;
};

TEST(Pacer, InStepsAStopFromTheHostEndsTheWaitAndTheProgram) {
  const struct {
    const char* name;
    void (*program)();
  } cases[] = {{"in a key wait", ReadsAKey}, {"in a delay", LongDelay}, {"in a busy program's slice", BusyForEver}};
  for (const auto& c : cases) {
    FakeHost host;
    host.stopAtNs = Ms(20);
    pc::Machine machine(host, {});
    Ends ends;
    machine.SetRecorder(&ends);
    host.Run(machine, c.program);
    EXPECT_TRUE(machine.Halted()) << c.name;
    EXPECT_EQ(host.nowNs, Ms(20)) << c.name << ": the wait ended as the host stopped the program";
    EXPECT_EQ(ends.halts, 1) << c.name;
    EXPECT_EQ(ends.ends, std::vector<bool>{true}) << c.name;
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

// What an observer heard, one line each.
class Recorder final : public pc::Observer {
 public:
  std::vector<std::string> heard;
  void Shown(const pc::ScreenSnapshot& screen, bool keyWanted, std::uint64_t atNs) override {
    heard.push_back(std::string(keyWanted ? "wait " : "shown ") + static_cast<char>(screen.CharAt(0, 0)) + " at " +
                    std::to_string(atNs / 1'000'000));
  }
  void Sounded(unsigned hz, std::uint64_t atNs) override {
    heard.push_back("tone " + std::to_string(hz) + " at " + std::to_string(atNs / 1'000'000));
  }
};

// Writes A, waits for a key, writes B, rings the bell, sounds 220 Hz for
// 100 ms, reads a key that changes nothing and waits for another.
void Program() {
  pc::StoreWord(0xB800, 0, 0x0741);
  pc::WaitForKey();
  pc::DiscardKeys();
  pc::StoreWord(0xB800, 0, 0x0742);
  pc::Bell();
  pc::SpeakerOn(220);
  pc::WaitMilliseconds(100);
  pc::SpeakerOff();
  pc::WaitForKey();
  pc::DiscardKeys();
  pc::WaitForKey();
}

const std::vector<std::string> ProgramHeard = {
    "wait A at 0",                       // the first key wait
    "shown B at 10",                     // as the bell starts
    "tone 896 at 10",  "tone 0 at 210",  // the bell, its end known at its start
    "tone 220 at 260", "tone 0 at 360",  // after the bell's 250 ms
    "wait B at 360",   "wait B at 400",  // a key that changed nothing starts a new wait
    "shown B at 5000",                   // the end
};

TEST(Observers, EveryHostTellsTheSame) {
  {
    FakeHost host;
    Recorder recorder;
    host.Watch(recorder);
    host.keysAtNs = {Ms(10), Ms(400), Ms(5000)};
    pc::Machine machine(host, {});
    machine.Run(Program);
    EXPECT_EQ(recorder.heard, ProgramHeard) << "a real-time host";
    ASSERT_EQ(host.tones.size(), 3u);
    EXPECT_EQ(host.tones[0].untilNs, Ms(210)) << "the bell's tone ends 200 ms after its start";
    EXPECT_EQ(host.tones[2].hz, 0u) << "the speaker turned off is a tone like any other";
  }
  {
    FakeHost host;
    Recorder recorder;
    host.Watch(recorder);
    host.keysAtNs = {Ms(10), Ms(400), Ms(5000)};
    pc::Machine machine(host, {});
    host.Run(machine, Program);
    EXPECT_EQ(recorder.heard, ProgramHeard) << "a real-time host, in steps";
    EXPECT_EQ(host.tones.size(), 3u);
  }
  {
    hosts::HeadlessPc host;
    Recorder recorder;
    host.Watch(recorder);
    host.TypeAt(10, "x").TypeAt(400, "x").TypeAt(5000, "x");
    host.Run(Program);
    EXPECT_EQ(recorder.heard, ProgramHeard) << "the headless host";
  }
}

// A run kept as it went in steps, played again on a real-time host:
// watched, it shows what the run showed, when the run showed it; cut
// short, it stops at the key wait the record gives nothing for.
TEST(PacedReplay, InStepsPlaysTheRunAsItWasKept) {
  const record::Run header;
  std::string text;
  {
    FakeHost host;
    host.keysAtNs = {Ms(10), Ms(400), Ms(1000)};  // a replay waits 50 ms at a time: not 5 s of them
    host.key = hosts::keyboard::Typed('a');       // as a keyboard types it, which a record keeps
    pc::Machine machine(host, header.Config());
    record::Writer writer(
        [&](std::string_view piece, bool) {
          text += piece;
          return true;
        },
        header);
    machine.SetRecorder(&writer);
    ASSERT_EQ(host.Run(machine, Program), 0);
  }
  const auto watch = [](const std::string& kept, bool& cutShort) {
    auto parsed = record::Parse(kept);
    if (!std::holds_alternative<record::Run>(parsed)) {
      ADD_FAILURE() << "line " << std::get<record::Refusal>(parsed).line << ": "
                    << std::get<record::Refusal>(parsed).what;
      return std::vector<std::string>{};
    }
    const record::Run run = std::get<record::Run>(std::move(parsed));
    FakeHost host;
    Recorder heard;
    host.Watch(heard);
    hosts::replay::PacedReplay replay(host, run, hosts::replay::PacedReplay::Mode::Watch);
    pc::Machine machine(replay, run.Config());
    replay.Attach(machine);
    replay.Run(machine, Program);
    cutShort = replay.CutShort();
    return heard.heard;
  };
  // The replay shows the screen at its own waits too; the key waits and the sounds are the run's.
  const auto waitsAndTones = [](const std::vector<std::string>& heard) {
    std::vector<std::string> kept;
    std::ranges::copy_if(heard, std::back_inserter(kept),
                         [](const std::string& line) { return line.starts_with("wait") || line.starts_with("tone"); });
    return kept;
  };
  const std::vector<std::string> live = waitsAndTones(ProgramHeard);
  bool cutShort = true;
  EXPECT_EQ(waitsAndTones(watch(text, cutShort)), live) << text;
  EXPECT_FALSE(cutShort);
  // Without its last key and after, the replay stops at the last key wait.
  const std::string cut = text.substr(0, text.rfind("\n1 a\n") + 1);
  EXPECT_EQ(waitsAndTones(watch(cut, cutShort)), live) << cut;
  EXPECT_TRUE(cutShort);
}

TEST(Trace, WritesKeyWaitsSoundsAndTheEnd) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::string text;
  {
    hosts::pacing::Trace trace(file);
    pc::ScreenSnapshot screen;
    screen.cells[0] = 'A';
    screen.cells[1] = 0x1E;
    trace.Shown(screen, false, Ms(1));  // not a key wait, nor followed by a sound: not written
    screen.cells[0] = 'D';
    trace.Shown(screen, false, Ms(2));
    trace.Sounded(896, Ms(3));
    trace.Shown(screen, true, Ms(4));
    trace.Ended(0);
    ASSERT_EQ(std::fseek(file, 0, SEEK_SET), 0);
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) text.push_back(static_cast<char>(c));
  }
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_EQ(lines.size(), 2 * 27 + 2u);
  EXPECT_EQ(lines[0].substr(0, 14), "shown 3000000 ") << "the screen the sound is for, before it";
  EXPECT_EQ(lines[1], "0 0 6 7 1 3") << "the cursor: column, row, shape, shown, video mode";
  EXPECT_EQ(lines[2].substr(0, 8), "441e0000") << "row 1: character and attribute, in hexadecimal";
  EXPECT_EQ(lines[2].size(), 4u * pc::ScreenColumns);
  EXPECT_EQ(lines[27].substr(0, 17), "tone 896 3000000 ");
  EXPECT_EQ(lines[28].substr(0, 13), "wait 4000000 ");
  EXPECT_EQ(lines.back(), "ended 0");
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
