// The colours a pop-up's owner restores, and the keys FlushKeys and WaitKey
// leave behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pc/headless/headless.h"
#include "pc/keys.h"
#include "pc/machine.h"
#include "pc/pc.h"
#include "screen/console.h"
#include "screen/screenutil.h"

namespace {

struct ColourCase {
  std::uint8_t fore, back;
  std::uint8_t attribute;
};
ColourCase Colours;
std::uint8_t AttributeSet = 0;

void SetTheColours() {
  InitConsole();
  SetColours(Colours.fore, Colours.back);
  AttributeSet = TextAttribute();
}

TEST(ScreenUtil, SetColoursRemembersThePairAsPassed) {
  const ColourCase cases[] = {
      {14, 1, 0x1E},
      {129, 15, 0xF1},  // blinking blue on light grey
      {20, 4, 0xC4},    // blinking red on red
      {7, 0, 0x07},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.fore) + " on " + std::to_string(c.back));
    Colours = c;
    pc::HeadlessPc pc;
    pc.Run(SetTheColours);
    EXPECT_EQ(AttributeSet, c.attribute);
    EXPECT_EQ(RememberedFore, c.fore);
    EXPECT_EQ(RememberedBack, c.back);
  }
}

// What the program found once the keys were flushed.
struct AfterFlush {
  double ms = 0;
  bool pending = true;
  std::uint8_t next = 0;
};
AfterFlush Flushed;

void Observe() {
  Flushed.ms = static_cast<double>(pc::Current().nowNs) / 1e6;
  Flushed.pending = KeyAvailable();
  Flushed.next = ReadKey();
}

// Keys typed at 1 ms arrive during the delay.
void FlushAfterDelay() {
  InitConsole();
  Delay(10);
  FlushKeys();
  Observe();
}

constexpr std::uint8_t Later = 'z';  // typed at 1000 ms, after the flush

TEST(ScreenUtil, FlushKeysDiscardsEveryPendingKeyWhole) {
  struct Case {
    const char* name;
    std::vector<pc::Key> typed;
  };
  const Case cases[] = {
      {"none", {}},
      {"two letters", {pc::KeyOf('a'), pc::KeyOf('b')}},
      {"letter, then cursor up", {pc::KeyOf('a'), pc::ExtendedKey(pc::scan::Up)}},
      {"two extended keys", {pc::ExtendedKey(pc::scan::F1), pc::ExtendedKey(pc::scan::Delete)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pc::HeadlessPc pc;
    for (const pc::Key key : c.typed) pc.PressAt(1, key);
    pc.TypeAt(1000, std::string(1, static_cast<char>(Later)));
    pc.Run(FlushAfterDelay);
    EXPECT_FALSE(Flushed.pending);
    EXPECT_EQ(Flushed.next, Later);
  }
}

void WaitThenObserve() {
  InitConsole();
  WaitKey();
  Observe();
}

TEST(ScreenUtil, WaitKeyReturnsAfterAKeyAndLeavesNonePending) {
  pc::HeadlessPc pc;
  pc.TypeAt(50, "x").PressAt(50, pc::ExtendedKey(pc::scan::F1)).TypeAt(1000, "z");
  pc.Run(WaitThenObserve);
  EXPECT_GE(Flushed.ms, 50);
  EXPECT_LT(Flushed.ms, 1000);
  EXPECT_FALSE(Flushed.pending);
  EXPECT_EQ(Flushed.next, 'z');
}

}  // namespace
