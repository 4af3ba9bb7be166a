// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The colours a pop-up's owner restores, and the keys FlushKeys and WaitKey
// leave behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/headless/headless.h"
#include "hosts/keyboard/keytable.h"
#include "pc/keys.h"
#include "pc/pc.h"
#include "screen/console.h"
#include "screen/screenutil.h"
#include "support.h"

namespace {

using testing_support::RunOn;

// Values too large for the attribute's fields are folded in: 20 on 4 gives 0xC4, which is 4 in the
// low bits, the blink bit 0x80 for the 16, and 4 in the background bits. The remembered pair must
// still read 20 and 4, or restoring it would lose the blink.
TEST(ScreenUtil, SetColoursRemembersThePairAsPassed) {
  const struct {
    std::uint8_t fore, back;
    std::uint8_t attribute;
  } cases[] = {
      {14, 1, 0x1E},
      {129, 15, 0xF1},  // blinking blue on light grey
      {20, 4, 0xC4},    // blinking red on red
      {7, 0, 0x07},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.fore) + " on " + std::to_string(c.back));
    hosts::HeadlessPc host;
    std::uint8_t attributeSet = 0;
    RunOn(host, [&] {
      SetColours(c.fore, c.back);
      attributeSet = TextAttribute();
    });
    EXPECT_EQ(attributeSet, c.attribute);
    EXPECT_EQ(RememberedFore, c.fore);
    EXPECT_EQ(RememberedBack, c.back);
  }
}

// What the program found once the keys were flushed.
struct AfterFlush {
  double ms = 0;
  // Starts true so that a run ending before Observe fails the check for no pending key.
  bool pending = true;
  std::uint8_t next = 0;
};

// The order matters: with nothing left over, ReadKey waits for the key typed at 1000 ms, so the
// clock and the pending flag must be taken first.
AfterFlush Observe(const hosts::HeadlessPc& host) {
  AfterFlush seen;
  seen.ms = host.NowMs();
  seen.pending = KeyAvailable();
  seen.next = ReadKey();
  return seen;
}

constexpr std::uint8_t Later = 'z';  // typed at 1000 ms, after the flush

TEST(ScreenUtil, FlushKeysDiscardsEveryPendingKeyWhole) {
  struct Case {
    const char* name;
    std::vector<pc::Key> typed;
  };
  const Case cases[] = {
      {"none", {}},
      {"two letters", {hosts::keyboard::KeyOf('a'), hosts::keyboard::KeyOf('b')}},
      {"letter, then cursor up", {hosts::keyboard::KeyOf('a'), pc::ExtendedKey(pc::scan::Up)}},
      {"two extended keys", {pc::ExtendedKey(pc::scan::F1), pc::ExtendedKey(pc::scan::Delete)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hosts::HeadlessPc host;
    for (const pc::Key key : c.typed) host.PressAt(1, key);  // they arrive during the delay
    host.TypeAt(1000, std::string(1, static_cast<char>(Later)));
    AfterFlush flushed;
    RunOn(host, [&] {
      Delay(10);
      // An extended key must go as a whole: a scan code left behind would count as pending and be
      // read before the z.
      FlushKeys();
      flushed = Observe(host);
    });
    EXPECT_FALSE(flushed.pending);
    EXPECT_EQ(flushed.next, Later);
  }
}

TEST(ScreenUtil, WaitKeyReturnsAfterAKeyAndLeavesNonePending) {
  hosts::HeadlessPc host;
  // F1 arrives at the same moment as the x, so WaitKey has to discard it along with the key that
  // ended the wait.
  host.TypeAt(50, "x").PressAt(50, pc::ExtendedKey(pc::scan::F1)).TypeAt(1000, "z");
  AfterFlush waited;
  RunOn(host, [&] {
    WaitKey();
    waited = Observe(host);
  });
  EXPECT_GE(waited.ms, 50);
  EXPECT_LT(waited.ms, 1000);
  EXPECT_FALSE(waited.pending);
  EXPECT_EQ(waited.next, 'z');
}

}  // namespace
