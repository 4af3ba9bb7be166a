// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The play-again question: its pop-up, and what each answer leaves behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/boards.h"
#include "game/move.h"
#include "game/playagain.h"
#include "hosts/headless/headless.h"
#include "hosts/keyboard/keytable.h"
#include "pc/keys.h"
#include "pc/pc.h"
#include "players/names.h"
#include "screen/console.h"
#include "screen/screenutil.h"
#include "screen/video.h"
#include "support.h"

using testing_support::RunOn;

using testing_support::Attr;

namespace {

// Screen rows count from 1 but the vector from 0, so row 7 is found at index 6.
std::vector<std::string> Rows(const hosts::HeadlessPc& host) {
  std::vector<std::string> rows;
  for (int row = 1; row <= 25; ++row) rows.push_back(host.Row(row));
  return rows;
}

// The field at the end of a game: a list entry and the result line.
void EndOfGame() {
  // The marks are drawn over a fresh image, and the colours are left at 3 on 0. The answer test
  // expects to find that pair remembered after the question.
  DetectVideo();
  DrawScreenImage(1);
  SetColours(1, 15);
  MoveCursor(32, 19);
  WriteText("1");
  SetColours(3, 0);
  MoveCursor(15, 23);
  WriteText("The winner is Ann!");
}

TEST(GameAskPlayAgain, AsksInAYellowOnRedPopupOverTheField) {
  hosts::HeadlessPc host;
  std::vector<std::string> before;
  RunOn(host, [&] {
    EndOfGame();
    before = Rows(host);
    // No key is queued, so this call never returns and the machine halts inside it. Whatever the
    // checks need has to be saved before it.
    AskPlayAgain();
  });
  ASSERT_TRUE(host.Halted()) << "waits for the answer";
  EXPECT_EQ(host.Text(13, 7, 42), "   Play again (same players)?             ");
  EXPECT_EQ(host.Text(13, 8, 42), std::string(42, ' '));
  for (int column = 13; column <= 54; ++column) {
    EXPECT_EQ(host.AttrAt(column, 7), Attr(14, 4)) << column;
    EXPECT_EQ(host.AttrAt(column, 8), Attr(14, 4)) << column;
  }
  // The pop-up spans columns 13 to 54, so the 12 columns to its left and the 26 to its right must
  // still show the field, as must rows 6 and 9.
  EXPECT_EQ(host.Text(1, 7, 12), before[6].substr(0, 12));
  EXPECT_EQ(host.Text(55, 7, 26), before[6].substr(54));
  EXPECT_EQ(host.Row(6), before[5]);
  EXPECT_EQ(host.Row(9), before[8]);
  // The question starts after three blanks, in column 16, and its 26 characters end in column 41.
  // One blank follows, and the answer is awaited in column 43.
  EXPECT_EQ(host.CursorColumn(), 43);
  EXPECT_EQ(host.CursorRow(), 7);
}

struct AnswerCase {
  const char* name;
  pc::Key key;
  bool again;
};

// After any answer but N, the next game's first reply is read cleanly.
TEST(GameAskPlayAgain, OnlyNEndsAndAnyOtherKeyGivesAFreshField) {
  // F1 and Down each arrive as two codes. If only the first were consumed, the second would end up
  // in front of the "12" typed for the next game.
  const AnswerCase cases[] = {
      {"n", hosts::keyboard::KeyOf('n'), false},     {"N", hosts::keyboard::KeyOf('N'), false},
      {"Y", hosts::keyboard::KeyOf('Y'), true},      {"y", hosts::keyboard::KeyOf('y'), true},
      {"Enter", hosts::keyboard::KeyOf('\r'), true}, {"Esc", hosts::keyboard::KeyOf(27), true},
      {"blank", hosts::keyboard::KeyOf(' '), true},  {"Ctrl-C", hosts::keyboard::KeyOf(3), true},
      {"F1", pc::ExtendedKey(pc::scan::F1), true},   {"Down", pc::ExtendedKey(pc::scan::Down), true},
  };
  for (const AnswerCase& c : cases) {
    hosts::HeadlessPc host;
    host.Press(c.key).Type("12\r");
    std::vector<std::string> field, after;
    int called = 0;
    std::uint8_t rememberedFore = 0, rememberedBack = 0;
    RunOn(host, [&] {
      DetectVideo();
      DrawScreenImage(1);
      // Taken before EndOfGame adds its marks, so this is the clean field that a new game must
      // start from.
      field = Rows(host);
      EndOfGame();
      pc::BiosSetCursorShape(0, 7);  // a block cursor, as an insert mode might leave it
      AskPlayAgain();
      after = Rows(host);
      // Copied at once, before the next game's colours and prompt can change them.
      rememberedFore = RememberedFore;
      rememberedBack = RememberedBack;
      // After N there is no next game, so the queued "12" stays unread and called remains 0.
      if (!PlayAgain) return;
      // The least a prompt needs: a name for player 1, no numbers taken, and the colours that the
      // board drawing would leave.
      PlayerNames = {"", "Ann" + std::string(17, ' '), BlankName, BlankName};
      NumberTaken.fill(false);
      SetColours(3, 0);
      called = ReadMove(1);
    });
    EXPECT_EQ(PlayAgain, c.again) << c.name;
    EXPECT_EQ(rememberedFore, 3) << c.name;
    EXPECT_EQ(rememberedBack, 0) << c.name;
    if (c.again) {
      EXPECT_EQ(after, field) << c.name << ": the finished game's marks are gone";
      EXPECT_EQ(called, 12) << c.name;
      // A leftover code in front of "12" would spoil the reply and ring the bell, so silence shows
      // that the answer was consumed whole.
      EXPECT_EQ(host.Bells(), 0u) << c.name;
    } else {
      // N leaves all 25 rows blank. The two opposite corners stand for the whole screen when the
      // colours are checked.
      EXPECT_EQ(after, std::vector<std::string>(25, std::string(80, ' '))) << c.name;
      EXPECT_EQ(host.AttrAt(1, 1), Attr(3, 0)) << c.name;
      EXPECT_EQ(host.AttrAt(80, 25), Attr(3, 0)) << c.name;
      EXPECT_EQ(host.CursorColumn(), 1) << c.name;
      EXPECT_EQ(host.CursorRow(), 1) << c.name;
      EXPECT_EQ(host.machine().Snapshot().cursorStart, ColourCursor.Start) << c.name << ": the normal cursor";
      EXPECT_EQ(host.machine().Snapshot().cursorEnd, ColourCursor.End) << c.name;
    }
  }
}

}  // namespace
