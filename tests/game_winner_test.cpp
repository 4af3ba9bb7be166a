// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The names line at the start of a game and the result line at its end.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "game/boards.h"
#include "game/turn.h"
#include "game/winner.h"
#include "hosts/headless/headless.h"
#include "players/names.h"
#include "screen/console.h"
#include "screen/screenutil.h"
#include "screen/video.h"
#include "support.h"

using testing_support::RunOn;

using testing_support::Attr;

namespace {

// Bit 7 of a text attribute makes the character blink: 4 on 7 is 0x74, and with the bit 0xF4.
constexpr std::uint8_t Blinking(int fore, int back) { return static_cast<std::uint8_t>(0x80 | Attr(fore, back)); }

// Stored names are 20 characters wide; a longer one would be cut to fit, an empty one becomes 20
// blanks.
std::string Padded(std::string name) {
  name.resize(20, ' ');
  return name;
}

const std::string LongName = "Abcdefghij Klmnopqrs";  // 20 characters

TEST(GameShowPlayerNames, WritesTheStoredEntriesInThePlayersColours) {
  hosts::HeadlessPc host;
  std::uint8_t attribute = 0;
  RunOn(host, [&] {
    DetectVideo();
    DrawScreenImage(1);
    PlayerNames = {"", LongName, Padded("Bob"), BlankName};
    // 5 and 6 appear in none of the three rows, so finding them again at the end shows that
    // ShowPlayerNames left the remembered colours alone.
    SetColours(5, 6);
    ShowPlayerNames();
    attribute = TextAttribute();
  });
  EXPECT_EQ(host.Text(1, 19, 30), " Player 1:" + LongName);
  EXPECT_EQ(host.Text(1, 20, 30), " Player 2:" + Padded("Bob"));
  EXPECT_EQ(host.Text(1, 21, 30), " Player 3:" + BlankName);
  // " Player 1:" takes ten columns, so a name covers columns 11 to 30.
  for (int column = 11; column <= 30; ++column) {
    EXPECT_EQ(host.AttrAt(column, 19), Attr(1, 7)) << column;
    EXPECT_EQ(host.AttrAt(column, 20), Attr(4, 7)) << column;
    EXPECT_EQ(host.AttrAt(column, 21), Attr(2, 7)) << column << ": an absent player's row is light grey too";
  }
  // The last name ends at column 30 and no line break follows, so the cursor rests just behind it.
  EXPECT_EQ(host.CursorColumn(), 31);
  EXPECT_EQ(host.CursorRow(), 21);
  // The console still writes in 2 on 7 while the remembered pair is 5 on 6, so the two can differ
  // after this call.
  EXPECT_EQ(attribute, Attr(2, 7));
  EXPECT_EQ(RememberedFore, 5) << "the background is set through the console alone";
  EXPECT_EQ(RememberedBack, 6);
}

struct WinnerCase {
  const char* name;
  std::array<std::uint8_t, 4> boardsWon;
  std::string shown;    // the result text between "The winner is " and "!"
  std::uint8_t colour;  // 0 for a tie
};

// BoardsWon lists blue, red, green and full boards. Full boards do not compete: with 2 2 3 and 5
// full, the third player wins by 3 over 2. Sharing the highest count is a tie, whatever the
// remaining player has.
TEST(GameAnnounceWinner, StrictlyMoreBoardsThanEachOtherWins) {
  const WinnerCase cases[] = {
      {"5 4 3", {5, 4, 3, 0}, "Ann Lee", 1},
      {"4 3 5", {4, 3, 5, 0}, "Cy", 2},
      {"5 5 2", {5, 5, 2, 0}, " (*TIE*)", 0},
      {"4 4 4", {4, 4, 4, 0}, " (*TIE*)", 0},
      {"6 6 0", {6, 6, 0, 0}, " (*TIE*)", 0},
      {"all boards full", {0, 0, 0, 12}, " (*TIE*)", 0},
      {"3 7 0, the computer", {3, 7, 0, 2}, ComputerName, 4},
      {"2 2 3 with 5 full", {2, 2, 3, 5}, "Cy", 2},
  };
  for (const WinnerCase& c : cases) {
    hosts::HeadlessPc host;
    // AnnounceWinner waits for a key; with none queued the host would halt there.
    host.Type(" ");
    RunOn(host, [&] {
      DetectVideo();
      DrawScreenImage(1);
      PlayerNames = {"", Padded("Ann Lee"), Padded(c.colour == 4 ? ComputerName : "Bob"), Padded("Cy")};
      BoardsWon = c.boardsWon;
      SetColours(3, 0);
      AnnounceWinner();
    });
    const std::string line = "The winner is " + c.shown + "!";
    // Names are stored padded but shown without their trailing blanks, while the blank inside "Ann
    // Lee" stays. The extra column checks that a blank follows the "!".
    EXPECT_EQ(host.Text(15, 23, static_cast<int>(line.size()) + 1), line + " ") << c.name;
    // "The winner is " has 14 characters, columns 15 to 28, so the name starts at 29.
    for (int i = 0; i < 14; ++i) EXPECT_EQ(host.AttrAt(15 + i, 23), Attr(3, 0)) << c.name;
    for (int i = 0; i < static_cast<int>(c.shown.size()); ++i)
      EXPECT_EQ(host.AttrAt(29 + i, 23), Blinking(c.colour, 7)) << c.name << " at " << 29 + i;
    EXPECT_EQ(host.AttrAt(29 + static_cast<int>(c.shown.size()), 23), Attr(3, 0)) << c.name << ": the \"!\"";
    EXPECT_EQ(RememberedFore, 3) << c.name;
    EXPECT_EQ(RememberedBack, 0) << c.name;
    EXPECT_FALSE(host.Halted()) << c.name << ": the key typed after the line dismissed it";
  }
}

TEST(GameAnnounceWinner, ATwentyCharacterNameEndsAtColumn48) {
  hosts::HeadlessPc host;
  host.Type(" ");
  RunOn(host, [] {
    PlayerNames = {"", LongName, Padded("Bob"), BlankName};
    BoardsWon = {7, 5, 0, 0};
    SetColours(3, 0);
    AnnounceWinner();
  });
  EXPECT_EQ(host.Text(29, 23, 20), LongName);
  EXPECT_EQ(host.CharAt(49, 23), '!');
}

// The line is written from column 15 of row 23 after deleting that row: the
// rows below move up, so row 23 starts with what row 24 held.
TEST(GameAnnounceWinner, DeletesTheLastPromptsRow) {
  hosts::HeadlessPc host;
  host.Type(" ");
  RunOn(host, [] {
    DetectVideo();
    DrawScreenImage(1);
    PlayerNames = {"", Padded("Ann"), Padded("Bob"), BlankName};
    BoardsWon = {7, 5, 0, 0};
    SetColours(3, 0);
    // Row 25 is blanked first, so that what moves up to row 24 is only the text written below.
    MoveCursor(1, 25);
    ClearToEndOfLine();
    MoveCursor(5, 23);
    WriteText("It's your turn, Bob. Which number do you choose? 12");
    MoveCursor(1, 24);
    WriteText("row 24");
    MoveCursor(1, 25);
    WriteText("row 25");
    AnnounceWinner();
  });
  // "row 24" fills 6 columns and 8 blanks follow, so the line starts at column 15; 14 + 18 + 48 =
  // 80.
  EXPECT_EQ(host.Row(23), "row 24        The winner is Ann!" + std::string(48, ' '));
  EXPECT_EQ(host.Row(24), "row 25" + std::string(74, ' '));
  EXPECT_EQ(host.Row(25), std::string(80, ' '));
}

// Only board 1 is open, with cells 1 and 5 blue; calling 9 takes it and
// ends the game. A key typed while it is being marked is discarded, so the
// line waits for one typed after it appeared.
TEST(GameAnnounceWinner, AKeyTypedBeforeTheLineDoesNotDismissIt) {
  for (const bool keyAfterwards : {false, true}) {
    hosts::HeadlessPc host;
    // Marking the only open board takes 9 * 15 = 135 ms, so a key at 60 ms falls inside it.
    host.Type("9\r").TypeAt(60, "k");
    if (keyAfterwards) host.Type(" ");
    RunOn(host, [] {
      PlayerNames = {"", Padded("Ann"), Padded("Bob"), BlankName};
      NumberTaken.fill(false);
      for (int n = 1; n <= 12; ++n) {
        Boards[n].State = n == 1 ? StateOpen : StateFull;
        for (int k = 1; k <= 9; ++k) Boards[n].Cells[k] = Cell{3, 0, static_cast<std::uint8_t>(k)};
      }
      Boards[1].Cells[1] = Cell{1, 15, 1};
      Boards[1].Cells[5] = Cell{1, 15, 5};
      SetColours(3, 0);
      GameOver = false;
      PlayTurn(1);
      if (GameOver) AnnounceWinner();
    });
    EXPECT_TRUE(GameOver);
    EXPECT_EQ(host.Text(15, 23, 18), "The winner is Ann!");
    // Without a later key the run ends halted in AnnounceWinner, which shows that "k" was not
    // kept.
    EXPECT_EQ(host.Halted(), !keyAfterwards) << (keyAfterwards ? "a later key dismisses it" : "still waiting");
  }
}

}  // namespace
