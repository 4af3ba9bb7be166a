// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The machine run in steps: the program on a fiber of its own, a host that
// asks it to run until a moment and learns what it waits for.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game/boards.h"
#include "game/program.h"
#include "game/turn.h"
#include "hosts/headless/headless.h"
#include "hosts/keyboard/keytable.h"
#include "narrator/screen.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "pc/pc.h"
#include "pc/recorder.h"
#include "record/format.h"
#include "record/replay.h"
#include "record/writer.h"

namespace {

constexpr std::uint64_t Ms = 1'000'000;

// A host for the stepped machine: the machine keeps the waits itself, so
// the blocking ones are never called; it keeps what it was told.
class StepHost final : public pc::Host {
 public:
  explicit StepHost(pc::MachineConfig config = {}) : machine(*this, Recording(config)) {}

  void WaitUntil(pc::Machine&, std::uint64_t) override { ADD_FAILURE() << "WaitUntil called"; }
  void KeyTestFoundNothing(pc::Machine&) override { ADD_FAILURE() << "KeyTestFoundNothing called"; }
  void WaitForKey(pc::Machine&) override { ADD_FAILURE() << "WaitForKey called"; }
  void SyncPoint(pc::Machine&) override { ADD_FAILURE() << "SyncPoint called"; }
  void Bell(pc::Machine& m) override { sounds.push_back("bell@" + std::to_string(m.NowNs() / Ms)); }
  void Speaker(pc::Machine& m, unsigned hz) override {
    sounds.push_back(std::to_string(hz) + "@" + std::to_string(m.NowNs() / Ms));
    if (hz == haltOnHz) m.Halt();
  }
  void ProgramEnded(pc::Machine&, int exitCode) override { ended.push_back(exitCode); }

  static pc::MachineConfig Recording(pc::MachineConfig config) {
    config.recordEvents = true;
    return config;
  }

  std::vector<std::string> sounds;
  std::vector<int> ended;
  unsigned haltOnHz = ~0u;  // a tone at which the host halts the machine
  pc::Machine machine;
};

// What the program of the first tests does, step by step.
void Tune() {
  pc::WaitMilliseconds(100);
  pc::SpeakerOn(440);
  pc::WaitMilliseconds(50);
  pc::SpeakerOff();
  pc::WaitForKey();
  const pc::Key key = pc::TakeKey();
  pc::WaitMilliseconds(20);
  pc::Terminate(key.ch);
}

using Kind = pc::Step::Kind;

TEST(MachineSteps, EachStepSaysWhatTheProgramWaitsFor) {
  StepHost host;
  host.machine.Start(Tune);
  struct Case {
    std::uint64_t runToMs;
    const char* keys;  // delivered before the step
    pc::Step step;
    std::uint64_t clockMs;
  };
  const Case cases[] = {
      {0, "", {Kind::Time, 100 * Ms, 0}, 100},   // the first delay's end is set at once
      {99, "", {Kind::Time, 100 * Ms, 0}, 100},  // not yet
      {120, "", {Kind::Time, 150 * Ms, 0}, 150},
      {150, "", {Kind::Key, 150 * Ms, 0}, 150},  // a delay that ends at the step's end is over
      {400, "", {Kind::Key, 150 * Ms, 0}, 150},  // the clock stands while it waits for a key
      {160, "a", {Kind::Time, 170 * Ms, 0}, 170},
      {500, "", {Kind::Ended, 170 * Ms, 'a'}, 170},
      {600, "b", {Kind::Ended, 170 * Ms, 'a'}, 170},  // an ended program stays ended
  };
  for (const Case& c : cases) {
    for (const char* k = c.keys; *k != '\0'; ++k) host.machine.Deliver(hosts::keyboard::Typed(*k));
    EXPECT_EQ(host.machine.RunUntil(c.runToMs * Ms), c.step) << "to " << c.runToMs << " ms";
    EXPECT_EQ(host.machine.NowNs(), c.clockMs * Ms) << "to " << c.runToMs << " ms";
  }
  EXPECT_EQ(host.sounds, (std::vector<std::string>{"440@100", "0@150"}));
  EXPECT_EQ(host.ended, std::vector<int>{'a'});
  EXPECT_FALSE(host.machine.Halted());
}

// Something the program holds that a halt must release as it unwinds.
struct Held {
  bool* released;
  ~Held() { *released = true; }
};
bool ExitHandlerRan = false;
bool Released = false;
void HoldAndWait() {
  pc::ExitHandlerSlot() = [] { ExitHandlerRan = true; };
  const Held held{&Released};
  for (;;) {
    pc::WaitForKey();
    (void)pc::TakeKey();
  }
}

TEST(MachineSteps, AStopMidWaitEndsTheFiberWithoutItsExitHandler) {
  ExitHandlerRan = Released = false;
  StepHost host;
  host.machine.Start(HoldAndWait);
  ASSERT_EQ(host.machine.RunUntil(10 * Ms).kind, Kind::Key);
  host.machine.Stop();
  EXPECT_TRUE(Released) << "the program's fiber was not unwound";
  EXPECT_TRUE(host.machine.Halted());
  EXPECT_FALSE(ExitHandlerRan);
  EXPECT_TRUE(host.ended.empty()) << "a stopped program does not end as a program ends";
  EXPECT_EQ(host.machine.RunUntil(20 * Ms).kind, Kind::Ended);
}

TEST(MachineSteps, HaltsFromAHostCallOrFromRequestsToEndStayOnTheFiber) {
  {
    StepHost host;
    host.haltOnHz = 440;
    host.machine.Start(Tune);
    EXPECT_EQ(host.machine.RunUntil(1000 * Ms).kind, Kind::Ended);  // Halt threw on the fiber only
    EXPECT_TRUE(host.machine.Halted());
    EXPECT_EQ(host.machine.NowNs(), 100 * Ms);
  }
  {
    ExitHandlerRan = Released = false;
    StepHost host;
    host.machine.Start(HoldAndWait);
    ASSERT_EQ(host.machine.RunUntil(10 * Ms).kind, Kind::Key);
    for (int i = 0; i < pc::Machine::EndRequestsBeforeHalt; ++i) host.machine.RequestEnd();
    EXPECT_EQ(host.machine.RunUntil(20 * Ms).kind, Kind::Ended);
    EXPECT_TRUE(host.machine.Halted());
    EXPECT_TRUE(Released);
  }
  {
    Released = false;
    {
      StepHost host;
      host.machine.Start(HoldAndWait);
      ASSERT_EQ(host.machine.RunUntil(10 * Ms).kind, Kind::Key);
    }
    EXPECT_TRUE(Released) << "a machine destroyed mid-wait left its program's fiber wound";
  }
}

TEST(MachineSteps, ABusyProgramHandsOverWhereItsClockPassesTheStepsEnd) {
  StepHost host;
  host.machine.Start([] {
    while (pc::BiosCursorColumn() == 0) (void)pc::ReadPort(0x3DA);
  });
  for (const std::uint64_t ms : {5, 17, 40}) {
    const pc::Step step = host.machine.RunUntil(ms * Ms);
    EXPECT_EQ(step.kind, Kind::Time);
    EXPECT_GE(step.untilNs, ms * Ms);
    EXPECT_LT(step.untilNs, ms * Ms + 2'000) << "one port read past the end, at most";
  }
  host.machine.Stop();
}

void ExpectSameEvents(const pc::EventLog& a, const pc::EventLog& b) {
  ASSERT_EQ(a.events.size(), b.events.size());
  for (std::size_t i = 0; i < a.events.size(); ++i) {
    const pc::Event& x = a.events[i];
    const pc::Event& y = b.events[i];
    ASSERT_TRUE(x.kind == y.kind && x.timeNs == y.timeNs && x.value == y.value && x.segment == y.segment &&
                x.offset == y.offset && x.retrace == y.retrace)
        << "event " << i << " of " << a.events.size() << ": kind " << int(x.kind) << "/" << int(y.kind) << " at "
        << x.timeNs << "/" << y.timeNs << " value " << x.value << "/" << y.value << " prev at "
        << (i > 0 ? a.events[i - 1].timeNs : 0) << " kind " << int(i > 0 ? a.events[i - 1].kind : x.kind);
  }
}

// What a recorder hears: each input's kind and call, and the end.
class Heard final : public pc::Recorder {
 public:
  bool Took(const pc::Input& input) override {
    inputs.push_back(std::to_string(static_cast<int>(input.kind)) + "@" + std::to_string(input.call));
    return true;
  }
  void Ended(int exitCode, bool halted, std::uint64_t calls) override {
    ends.push_back((halted ? "halted " : "ended ") + std::to_string(exitCode) + " after " + std::to_string(calls));
  }
  std::vector<std::string> inputs;
  std::vector<std::string> ends;
};

void WaitTwiceAndEnd() {
  pc::WaitMilliseconds(10);
  pc::WaitMilliseconds(10);
  pc::Terminate(7);
}

void Busy() {
  for (;;) (void)pc::ReadPort(0x3DA);
}

TEST(MachineSteps, TheRecorderHearsOfTheEndAndOfAStop) {
  const auto halt = std::to_string(static_cast<int>(pc::Input::Kind::Halt));
  const struct {
    const char* what;
    void (*program)();
    std::uint64_t stepMs;  // the step after which the host stops it (0: it is not stopped)
    std::vector<std::string> inputs;
    std::vector<std::string> ends;
  } cases[] = {
      {"ends by itself", WaitTwiceAndEnd, 0, {}, {"ended 7 after 2"}},
      {"stopped mid-delay", WaitTwiceAndEnd, 5, {halt + "@0"}, {"halted 0 after 0"}},
      // 40 ms of port reads: two sync points, host calls as in a blocking run.
      {"stopped while busy, at its next host call", Busy, 40, {halt + "@2"}, {"halted 0 after 2"}},
  };
  for (const auto& c : cases) {
    StepHost host;
    Heard heard;
    host.machine.SetRecorder(&heard);
    host.machine.Start(c.program);
    for (std::uint64_t ms = 1; ms <= 100 && host.machine.RunUntil(ms * Ms).kind != Kind::Ended; ++ms) {
      if (ms == c.stepMs) host.machine.Stop();
    }
    EXPECT_EQ(heard.inputs, c.inputs) << c.what;
    EXPECT_EQ(heard.ends, c.ends) << c.what;
    EXPECT_EQ(host.machine.RunUntil(200 * Ms).kind, Kind::Ended) << c.what;
    EXPECT_EQ(heard.ends.size(), 1u) << c.what << ": the end is told once";
  }
}

// Polls the keyboard between stretches of port reads, as a sweep that a key
// may cut short does, and shows each key where the clock stood as it came.
void TypedWhileBusy() {
  for (int taken = 0; taken < 24;) {
    for (int i = 0; i < 2500; ++i) (void)pc::ReadPort(0x3DA);
    if (!pc::KeyPending()) continue;
    const pc::Key key = pc::TakeKey();
    const auto at = static_cast<std::uint16_t>(pc::TimeOfDayMs() % 1000);
    pc::StoreWord(pc::ColourSegment, static_cast<std::uint16_t>(2 * taken),
                  static_cast<std::uint16_t>(0x0700 | key.ch));
    pc::StoreWord(pc::ColourSegment, static_cast<std::uint16_t>(160 + 2 * taken), at);
    ++taken;
  }
  pc::Terminate(0);
}

// A run in steps, with keys handed over whenever a step ends (a busy
// program's step mostly), kept by a recorder: the blocking replay of the
// record is the same run, host call for host call. Without the sync points
// counted, or with keys taking effect between two host calls, it parts.
TEST(MachineSteps, ARunInStepsReplaysAsTheBlockingRun) {
  for (const std::uint32_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const bool stopped = seed % 2 == 0;
    record::Run header;
    std::string text;
    record::Writer writer(
        [&](std::string_view piece, bool) {
          text += piece;
          return true;
        },
        header);
    StepHost host(header.Config());
    host.machine.SetRecorder(&writer);
    host.machine.Start(TypedWhileBusy);
    std::uint64_t realNs = 0;
    int busyDeliveries = 0;
    for (int steps = 0; steps < 5000; ++steps) {
      realNs += std::uniform_int_distribution<std::uint64_t>(1, 9'000'000)(random);
      const pc::Step step = host.machine.RunUntil(realNs);
      if (step.kind == Kind::Ended) break;
      if (stopped && steps == 30) {
        host.machine.Stop();
        break;
      }
      if (random() % 3 == 0) {
        host.machine.Deliver(hosts::keyboard::Typed(static_cast<std::uint8_t>('a' + random() % 26)));
        busyDeliveries += step.busy ? 1 : 0;
      }
      if (step.kind == Kind::Key) host.machine.CatchUp(realNs);
    }
    ASSERT_GT(busyDeliveries, 5) << "keys came while the program was busy";
    auto parsed = record::Parse(text);
    ASSERT_TRUE(std::holds_alternative<record::Run>(parsed)) << text;
    const record::Run run = std::get<record::Run>(std::move(parsed));
    ASSERT_TRUE(run.Finished());
    record::ReplayPc replay(run, true);
    const int code = replay.Run(TypedWhileBusy);
    if (const auto& mismatch = replay.Mismatch()) FAIL() << "line " << mismatch->line << ": " << mismatch->what;
    EXPECT_EQ(replay.machine().Halted(), stopped);
    EXPECT_EQ(replay.machine().Halted(), host.machine.Halted());
    if (!stopped) {
      EXPECT_EQ(code, 0);
    }
    EXPECT_EQ(replay.machine().HostCalls(), host.machine.HostCalls());
    EXPECT_EQ(replay.machine().NowNs(), host.machine.NowNs());
    EXPECT_EQ(replay.machine().Snapshot(), host.machine.Snapshot());
    ExpectSameEvents(replay.machine().Events(), host.machine.Events());
  }
}

// A replay's pauses: at the host call asked for, through the key waits on the way.
TEST(MachineSteps, APauseAtAHostCallComesThroughKeyWaits) {
  StepHost host;
  host.machine.Start([] {
    pc::WaitMilliseconds(10);  // call 0
    for (;;) {
      pc::WaitForKey();  // one call each time it waits
      (void)pc::TakeKey();
    }
  });
  host.machine.PauseAtCall(3);
  EXPECT_EQ(host.machine.RunUntil(5 * Ms), (pc::Step{Kind::Time, 10 * Ms, 0}));
  const struct {
    const char* keys;  // delivered before the step
    pc::Step step;
    std::uint64_t calls;
  } expected[] = {
      {"", {Kind::Key, 10 * Ms, 0}, 1},    // each key wait on the way ends a step once
      {"a", {Kind::Key, 10 * Ms, 0}, 2},   // a key taken on the way: on to the next wait, no farther
      {"", {Kind::Key, 10 * Ms, 0}, 3},    // the wait of call 3, the call asked for:
      {"", {Kind::Key, 10 * Ms, 0}, 3},    // it waits for a key as ever,
      {"a", {Kind::Time, 10 * Ms, 0}, 3},  // and pauses as the call returns
      {"", {Kind::Key, 10 * Ms, 0}, 4},    // the call asked for is past:
      {"", {Kind::Key, 10 * Ms, 0}, 4},    // the key wait stays
  };
  for (const auto& e : expected) {
    for (const char* k = e.keys; *k != '\0'; ++k) host.machine.Deliver(hosts::keyboard::Typed(*k));
    EXPECT_EQ(host.machine.RunUntil(20 * Ms), e.step) << "at call " << e.calls;
    EXPECT_EQ(host.machine.HostCalls(), e.calls);
  }
  host.machine.Stop();
}

TEST(MachineSteps, AProgramThatOnlyTestsForAKeyWaitsForOne) {
  StepHost host;
  host.machine.Start([] {
    const bool atStart = pc::KeyPending();  // one test, as when keys are flushed, goes on
    pc::WaitMilliseconds(10);
    while (!pc::KeyPending()) {
    }
    pc::Terminate(atStart ? 1 : pc::TakeKey().ch);
  });
  EXPECT_EQ(host.machine.RunUntil(5 * Ms), (pc::Step{Kind::Time, 10 * Ms, 0}));
  EXPECT_EQ(host.machine.RunUntil(30 * Ms), (pc::Step{Kind::Key, 10 * Ms, 0}));
  host.machine.CatchUp(30 * Ms);  // as a real-time host does while the player thinks
  EXPECT_EQ(host.machine.RunUntil(60 * Ms), (pc::Step{Kind::Key, 30 * Ms, 0}));
  host.machine.Deliver(hosts::keyboard::Typed('z'));
  EXPECT_EQ(host.machine.RunUntil(60 * Ms), (pc::Step{Kind::Ended, 30 * Ms, 'z'}));
}

TEST(MachineSteps, AnInternalErrorComesOutOfTheStepOnceTheFiberHasEnded) {
  StepHost host;
  host.machine.Start([] {
    pc::WaitMilliseconds(10);
    throw std::runtime_error("inside");
  });
  EXPECT_EQ(host.machine.RunUntil(5 * Ms).kind, Kind::Time);
  EXPECT_THROW(host.machine.RunUntil(20 * Ms), std::runtime_error);
  EXPECT_EQ(host.machine.RunUntil(30 * Ms).kind, Kind::Ended);
}

// A player of one game against the computer: the lowest number nobody has
// called at each of Ann's prompts, a key for the winner line (once), no to
// another game.
struct Player {
  bool dismissed = false;
  std::string Reply(const pc::ScreenSnapshot& screen) {
    switch (narrator::StopOf(screen)) {
      case narrator::Stop::MovePrompt: {
        if (CurrentColour != 1) return "";
        int number = 1;
        while (number <= 27 && NumberTaken[static_cast<std::size_t>(number)]) ++number;
        return number <= 27 ? std::to_string(number) + "\r" : "";
      }
      case narrator::Stop::Winner: return std::exchange(dismissed, true) ? "" : " ";
      case narrator::Stop::PlayAgain: return "n";
      default: return "";
    }
  }
};

TEST(MachineSteps, AWholeGameInStepsIsTheBlockingRunsGame) {
  hosts::HeadlessPc blocking;
  Player first;
  blocking.Type("Ann\r\r").WhenScriptUsedUp([&] { blocking.Type(first.Reply(blocking.machine().Snapshot())); });
  const int blockingCode = blocking.Run(VelnMain);
  ASSERT_TRUE(blocking.Ended());

  // Each key is typed when the program waits for one, and nothing moves the
  // clock while it waits, as the headless host's script types at once.
  StepHost stepped;
  Player second;
  std::deque<char> script = {'A', 'n', 'n', '\r', '\r'};
  stepped.machine.Start(VelnMain);
  pc::Step step = stepped.machine.RunUntil(0);
  int steps = 0;
  while (step.kind != Kind::Ended && ++steps < 100'000) {
    if (step.kind == Kind::Key) {
      if (script.empty())
        for (const char c : second.Reply(stepped.machine.Snapshot())) script.push_back(c);
      if (script.empty()) {
        std::string shown;
        const pc::ScreenSnapshot screen = stepped.machine.Snapshot();
        for (int row = 0; row < pc::ScreenRows; ++row) {
          for (int column = 0; column < pc::ScreenColumns; ++column)
            shown.push_back(static_cast<char>(screen.CharAt(column, row)));
          shown.push_back('\n');
        }
        FAIL() << "the game waits where the player has nothing to type:\n" << shown;
      }
      stepped.machine.Deliver(hosts::keyboard::Typed(static_cast<std::uint8_t>(script.front())));
      script.pop_front();
    }
    // A busy program's step ends where its clock stands: the next runs on a little.
    step = stepped.machine.RunUntil(step.kind == Kind::Time ? step.untilNs + Ms : stepped.machine.NowNs());
  }
  ASSERT_EQ(step.kind, Kind::Ended);
  EXPECT_EQ(step.exitCode, blockingCode);
  EXPECT_EQ(stepped.machine.NowNs(), blocking.machine().NowNs());
  EXPECT_EQ(stepped.machine.Snapshot(), blocking.machine().Snapshot());
  ExpectSameEvents(stepped.machine.Events(), blocking.machine().Events());
  EXPECT_GT(stepped.machine.Events().Count(pc::EventKind::Store), 1000u) << "a whole game was played";
}

}  // namespace
