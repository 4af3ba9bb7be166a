// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// What a full name field leaves behind when keys come faster than it can
// refuse them (each refusal beeps for 200 ms): a key held down, however a
// host batches its repeats, and a paste. The beeps stop within 4 s of the
// release and the Enter typed then is taken; a paste the field can take,
// and keys typed one at a time, are taken whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "game/boards.h"
#include "game/program.h"
#include "hosts/headless/headless.h"
#include "players/names.h"

namespace {

constexpr double StartMs = 1000;  // the field is full; the keys begin
constexpr double HeldMs = 8000;
constexpr double BoundMs = 4000;
const std::string Full = "abcdefghijklmnopqrst";
// Text, not one key again and again.
const std::string Paste = [] {
  std::string text;
  while (text.size() < 80) text += "pack my box with five dozen liquor jugs, ";
  return text.substr(0, 80);
}();
constexpr int SecondFieldColumn = 19;  // on the screen
constexpr int SecondFieldRow = 8;

struct Backlog {
  double lastToneEndMs = 0;
  std::optional<double> enterTakenMs;  // when the second field waits for a name
  std::size_t tones = 0;
};

// Runs the program with the first field filled, then what more adds.
Backlog RunWithFullField(hosts::HeadlessPc& host, const std::function<void()>& more) {
  ComputerOpponent = true;
  host.Type(Full);
  more();
  Backlog backlog;
  host.WhenScriptUsedUp([&] {
    if (!backlog.enterTakenMs && host.Text(SecondFieldColumn, SecondFieldRow, 20) == BlankName)
      backlog.enterTakenMs = host.NowMs();
  });
  host.Run(VelnMain);
  for (const hosts::Tone& tone : host.Tones())
    backlog.lastToneEndMs = std::max(backlog.lastToneEndMs, tone.startMs + tone.durationMs);
  backlog.tones = host.Tones().size();
  return backlog;
}

TEST(KeyboardBacklog, AHeldKeyOrAPasteOnAFullFieldStopsBeepingWithinFourSeconds) {
  struct Case {
    const char* name;
    std::size_t batch;  // keys a batch (the host merges those that come during a beep)
    double everyMs;
    double releaseMs;
  };
  const Case cases[] = {
      {"held, one repeat a batch, 30 a second", 1, 1000.0 / 30, StartMs + HeldMs},
      {"held, two repeats a batch every 66 ms", 2, 66, StartMs + HeldMs},
      {"held, three repeats a batch every 100 ms", 3, 100, StartMs + HeldMs},
      {"held, three repeats a batch every 50 ms", 3, 50, StartMs + HeldMs},
      {"a paste of 80 characters", 80, 0, StartMs},
  };
  for (const Case& c : cases) {
    hosts::HeadlessPc host;
    const Backlog backlog = RunWithFullField(host, [&] {
      if (c.batch == Paste.size()) host.TypeAt(StartMs, Paste);
      for (int i = 0; c.batch < Paste.size() && i * c.everyMs < HeldMs; ++i)
        host.TypeAt(StartMs + i * c.everyMs, std::string(c.batch, 'b'));
      host.TypeAt(c.releaseMs, "\r");
    });
    EXPECT_LE(backlog.lastToneEndMs - c.releaseMs, BoundMs) << c.name;
    ASSERT_TRUE(backlog.enterTakenMs) << c.name;
    EXPECT_LE(*backlog.enterTakenMs - c.releaseMs, BoundMs) << c.name;
    EXPECT_GE(*backlog.enterTakenMs, backlog.lastToneEndMs) << c.name << ": Enter waits for the beeps";
    EXPECT_EQ(PlayerNames[1], Full) << c.name;
  }
}

// A refused key typed by hand still beeps, every one of them.
TEST(KeyboardBacklog, KeysTypedOneAtATimeAllBeep) {
  hosts::HeadlessPc host;
  const Backlog backlog = RunWithFullField(host, [&] { host.Type(std::string(30, 'b') + "\r"); });
  EXPECT_EQ(backlog.tones, 30u);
  EXPECT_TRUE(backlog.enterTakenMs);
}

TEST(KeyboardBacklog, APasteTheProgramCanTakeIsTakenWhole) {
  const std::string name = "Annabel Brightwater.";  // 20 characters
  hosts::HeadlessPc host;
  ComputerOpponent = false;
  host.TypeAt(StartMs, name + "\r\r").TypeAt(StartMs + 2000, "13\r");
  host.Run(VelnMain);
  EXPECT_EQ(PlayerNames[1], name);
  EXPECT_TRUE(host.Tones().empty());
  EXPECT_TRUE(NumberTaken[13]) << "a number reply pasted";
}

}  // namespace
