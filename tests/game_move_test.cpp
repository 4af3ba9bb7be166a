// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The turn prompt: converting and judging a reply, the computer's pick, and
// keys typed at the wrong moment.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "game/boards.h"
#include "game/move.h"
#include "game/text.h"
#include "game/turn.h"
#include "hosts/headless/headless.h"
#include "players/names.h"
#include "screen/console.h"
#include "screen/screenutil.h"
#include "screen/video.h"
#include "support.h"

using testing_support::RunOn;

using testing_support::Attr;

namespace {

// The resize works both ways: a shorter name is filled with blanks to 20 characters, and a longer
// one would lose its tail. The prompt tests rely on these trailing blanks being trimmed again
// before the name is shown.
std::string Padded(std::string name) {
  name.resize(20, ' ');
  return name;
}

// The state at a turn prompt: colours 3 on 0 as the board drawing leaves them.
void SetUpTurn(const std::vector<int>& taken = {}) {
  // Players count from 1, so entry 0 is a filler that keeps PlayerNames[player] a direct index.
  PlayerNames = {"", Padded("Ann Lee"), Padded("Bob"), Padded("Cy")};
  ComputerOpponent = false;
  NumberTaken.fill(false);
  // A number is its own index here, so the values passed in must lie within 0..27.
  for (const int n : taken) NumberTaken[static_cast<std::size_t>(n)] = true;
  SetColours(3, 0);
}

TEST(GameTrimRight, DropsOnlyTrailingBlanks) {
  // Only the blank character counts: a tab at the end stays, and it also stops the trimming of
  // anything before it. Leading and inner blanks are kept, and text made of blanks alone becomes
  // empty.
  const std::pair<std::string, std::string> cases[] = {
      {"Ann" + std::string(17, ' '), "Ann"},
      {"  Ann Lee  ", "  Ann Lee"},
      {"   ", ""},
      {"", ""},
      {"Ann\t", "Ann\t"},
      {"Ann\t ", "Ann\t"},
      {Padded(ComputerName), ComputerName},
  };
  for (const auto& [text, trimmed] : cases) {
    // TrimRight changes its argument in place, so it works on a copy and the untrimmed text is
    // still there for the failure message.
    std::string copy = text;
    TrimRight(copy);
    EXPECT_EQ(copy, trimmed) << '"' << text << '"';
  }
}

// The number counts only when result is 0; in the failing rows it is a filler that is not
// compared.
struct ConversionCase {
  std::string reply;
  std::int32_t number;
  int result;  // 0, or the position where conversion stopped
};

// Positions count from 1, and a reply that ends too early stops one past its end: "" gives 1 and
// three blanks give 4. Leading blanks are skipped, but a trailing one is an error, so "7 " stops
// at 2. Overflow is reported at the digit that causes it: in twenty nines, the first nine still
// fit and the tenth exceeds 2147483647. The digits must fit before the sign is applied, which is
// why -2147483648 fails at position 11.
TEST(GameConvertReply, DecimalOrDollarHexRunningToTheEnd) {
  const ConversionCase cases[] = {
      {"", 0, 1},
      {"   ", 0, 4},
      {"7", 7, 0},
      {" 7", 7, 0},
      {"7 ", 0, 2},
      {"+7", 7, 0},
      {"07", 7, 0},
      {"-3", -3, 0},
      {"0", 0, 0},
      {"$1A", 26, 0},
      {"$1a", 26, 0},
      {"  -$1b", -27, 0},
      {"+", 0, 2},
      {" -", 0, 3},
      {"$", 0, 2},
      {"$G", 0, 2},
      {"+-7", 0, 2},
      {"7a", 0, 2},
      {"1A", 0, 2},
      {"1 2", 0, 2},
      {"\t7", 0, 1},
      {"2147483647", 2147483647, 0},
      {"2147483648", 0, 10},
      {"-2147483648", 0, 11},
      {"$7FFFFFFF", 2147483647, 0},
      {"$80000000", 0, 9},
      {"00000000000000000012", 12, 0},
      {"99999999999999999999", 0, 10},
  };
  for (const ConversionCase& c : cases) {
    const ReplyValue value = ConvertReply(c.reply);
    EXPECT_EQ(value.Result, c.result) << '"' << c.reply << '"';
    if (c.result == 0) {
      EXPECT_EQ(value.Number, c.number) << '"' << c.reply << '"';
    }
  }
}

struct JudgementCase {
  const char* name;
  std::string line;
  int accepted;  // 0 when rejected
};

// 9 has been called already. A rejected reply is followed by "5", which is
// then taken.
TEST(GameReadMove, AcceptsOnlyAFreshNumberFrom1To27) {
  // The last two rows pin the cut at 20 characters. With 19 blanks before it, the 8 is the 20th
  // character and "xyz" is dropped; without the cut the reply would be no number. Likewise 19
  // zeros and the 1 fill the row, so 234 never counts.
  const JudgementCase cases[] = {
      {"Enter alone", "", 0},
      {"blanks only", "   ", 0},
      {"a blank before 7", " 7", 7},
      {"a blank after 7", "7 ", 0},
      {"plus 7", "+7", 7},
      {"07", "07", 7},
      {"$1A", "$1A", 26},
      {"minus 3", "-3", 0},
      {"0", "0", 0},
      {"27, on no board", "27", 27},
      {"28", "28", 0},
      {"called before", "9", 0},
      {"not a number", "seven", 0},
      {"only the first 20 characters count", std::string(19, ' ') + "8xyz", 8},
      {"a number past the 20th character is cut", "00000000000000000001234", 1},
  };
  for (const JudgementCase& c : cases) {
    hosts::HeadlessPc host;
    // The "5" is queued in every case, but it is read only if the first reply was rejected. After
    // an accepted reply ReadMove returns and leaves it waiting.
    host.Type(c.line + "\r").Type("5\r");
    int called = 0;
    RunOn(host, [&] {
      SetUpTurn({9});
      called = ReadMove(1);
    });
    const int expected = c.accepted != 0 ? c.accepted : 5;
    EXPECT_EQ(called, expected) << c.name;
    // One rejection rings twice, so a count of 2 also proves that the "5" was taken at once.
    EXPECT_EQ(host.Bells(), c.accepted != 0 ? 0u : 2u) << c.name;
    // ReadMove itself marks the number it accepts. Comparing the whole set shows that a rejected
    // reply marks nothing: after "28" it is {9, 5}, without any other entry.
    std::set<int> taken;
    for (int n = 1; n <= 27; ++n)
      if (NumberTaken[static_cast<std::size_t>(n)]) taken.insert(n);
    EXPECT_EQ(taken, (std::set<int>{9, expected})) << c.name;
    EXPECT_EQ(CurrentColour, 1) << c.name;
  }
}

TEST(GameReadMove, ANumberCalledInOneGameIsFreeAfterTheNextDeal) {
  hosts::HeadlessPc host;
  host.Type("12\r12\r");
  std::vector<int> calls;
  RunOn(host, [&] {
    SetUpTurn();
    calls.push_back(ReadMove(1));
    // The first ReadMove has marked 12 as taken. If the deal did not free it, the second "12"
    // would be rejected with two bells.
    DealBoards();
    SetColours(3, 0);
    calls.push_back(ReadMove(1));
  });
  EXPECT_EQ(calls, (std::vector<int>{12, 12}));
  EXPECT_EQ(host.Bells(), 0u);
}

TEST(GameReadMove, ThePromptShowsTheTrimmedNameInThePlayersColour) {
  struct PromptCase {
    std::uint8_t player;
    std::string name;
    std::uint8_t colour;
  };
  const PromptCase cases[] = {{1, "Ann Lee", 1}, {2, "Bob", 4}, {3, "Cy", 2}};
  for (const PromptCase& c : cases) {
    hosts::HeadlessPc host;
    host.Type("12\r");
    RunOn(host, [&] {
      SetUpTurn();
      ReadMove(c.player);
    });
    const std::string prompt = "It's your turn, " + c.name + ". Which number do you choose? ";
    // The four columns past the prompt hold the reply and two blanks, so anything echoed after
    // "12" would show up.
    EXPECT_EQ(host.Text(5, 23, static_cast<int>(prompt.size()) + 4), prompt + "12  ");
    EXPECT_EQ(host.AttrAt(5, 23), Attr(3, 0));
    // "It's your turn, " is 16 characters long and starts in column 5, so the name starts in
    // column 21.
    for (int i = 0; i < static_cast<int>(c.name.size()); ++i)
      EXPECT_EQ(host.AttrAt(21 + i, 23), Attr(c.colour, 7)) << c.name;
    // The full stop right after the name is back in 3 on 0. Had the padded name been written, its
    // blanks would carry the player's colours here.
    EXPECT_EQ(host.AttrAt(21 + static_cast<int>(c.name.size()), 23), Attr(3, 0)) << c.name;
    EXPECT_EQ(host.AttrAt(5 + static_cast<int>(prompt.size()), 23), Attr(3, 0)) << "the reply";
    EXPECT_EQ(CurrentColour, c.colour);
    EXPECT_EQ(host.CursorColumn(), 1);
    EXPECT_EQ(host.CursorRow(), 24);
  }
}

TEST(GameReadMove, ARejectedReplyIsAnsweredOnRow24AndThePromptComesAgain) {
  hosts::HeadlessPc host;
  host.Type("abcdefgh\r12\r");
  std::vector<std::string> whileRinging;
  std::vector<std::uint8_t> attributeWhileRinging;
  // The screen is read at each ring because "Dummy!" is erased again before ReadMove returns.
  host.WhenBell([&] {
    whileRinging.push_back(host.Text(60, 24, 6));
    attributeWhileRinging.push_back(host.AttrAt(60, 24));
  });
  RunOn(host, [] {
    SetUpTurn();
    MoveCursor(55, 24);
    WriteText("ZZZZZZZZZZZZ");  // columns 55 to 66
    SetColours(3, 0);
    ReadMove(1);
  });
  EXPECT_EQ(host.Bells(), 2u);
  EXPECT_EQ(whileRinging, (std::vector<std::string>{"Dummy!", "Dummy!"})) << "the answer is shown while the bells ring";
  EXPECT_EQ(attributeWhileRinging, (std::vector<std::uint8_t>{Attr(14, 0), Attr(14, 0)}));
  const std::string prompt = "It's your turn, Ann Lee. Which number do you choose? ";
  // Columns 5 to 80 are 76 characters. The new reply covers only two of the eight letters typed
  // before, so the blanks prove that the rest was cleared.
  EXPECT_EQ(host.Text(5, 23, 76), prompt + "12" + std::string(76 - prompt.size() - 2, ' '))
      << "the rejected reply is gone";
  // "Dummy!" covered columns 60 to 65 and was then blanked, so the Zs in columns 55 to 59 and in
  // 66 survive: only the answer's own six columns are erased.
  EXPECT_EQ(host.Text(55, 24, 12), "ZZZZZ      Z");
  for (int column = 60; column <= 65; ++column) EXPECT_EQ(host.AttrAt(column, 24), Attr(0, 0));
  // The second prompt is written in cyan again, although "Dummy!" was erased in black.
  EXPECT_EQ(host.AttrAt(5, 23), Attr(3, 0));
}

// The computer picks whatever number is left free among 1..26.
TEST(GameReadMove, TheComputerThinks500msAndEchoesItsPickInWidthTwo) {
  for (const int free : {7, 19}) {
    hosts::HeadlessPc host;
    host.Type(" ");  // typed while the computer is at the prompt
    double spent = 0;
    int called = 0;
    RunOn(host, [&] {
      std::vector<int> taken;
      // The loop stops at 26, so 27 is free as well, and the computer must still choose the other
      // free number.
      for (int n = 1; n <= 26; ++n)
        if (n != free) taken.push_back(n);
      SetUpTurn(taken);
      ComputerOpponent = true;
      PlayerNames[2] = Padded(ComputerName);
      const double start = host.NowMs();
      called = ReadMove(2);
      spent = host.NowMs() - start;
    });
    EXPECT_EQ(called, free);
    EXPECT_DOUBLE_EQ(spent, 500);
    EXPECT_EQ(host.machine().Events().Count(pc::EventKind::Delay), 1u);
    const std::string prompt = "It's your turn, " + ComputerName + ". Which number do you choose? ";
    EXPECT_EQ(host.Text(5, 23, static_cast<int>(prompt.size()) + 3), prompt + (free < 10 ? " 7 " : "19 "));
    EXPECT_EQ(host.AttrAt(21, 23), Attr(4, 7));
    EXPECT_EQ(host.AttrAt(30, 23), Attr(4, 7));
    // The prompt ends in column 60, so the pick takes columns 61 and 62. A single digit is set to
    // the right, which puts the 7 in column 62, and the cursor stops in 63.
    EXPECT_EQ(host.AttrAt(62, 23), Attr(3, 0));
    EXPECT_EQ(host.CursorColumn(), 63) << "no line end after the pick";
    EXPECT_EQ(host.CursorRow(), 23);
    EXPECT_EQ(host.Bells(), 0u);
  }
}

TEST(GameReadMove, TheComputerNeverPicks0Or27OrACalledNumber) {
  hosts::HeadlessPc host;
  host.WhenScriptUsedUp([&] { host.Type(" "); });
  std::set<int> picked;
  bool wrongPick = false;
  RunOn(host, [&] {
    SetUpTurn();
    ComputerOpponent = true;
    for (int game = 0; game < 200; ++game) {
      NumberTaken.fill(false);
      // Twenty picks leave at least six of 1..26 free, so there is a valid pick at every turn.
      for (int turn = 0; turn < 20; ++turn) {
        // The copy must be made before the call: ReadMove marks its own pick, so a later look
        // would find every pick taken.
        const std::array<bool, 28> taken = NumberTaken;
        const int n = ReadMove(2);
        wrongPick = wrongPick || n < 1 || n > 26 || taken[static_cast<std::size_t>(n)];
        picked.insert(n);
      }
    }
  });
  EXPECT_FALSE(wrongPick);
  // Over 4000 picks each number from 1 to 26 has to turn up, so a range that is too narrow fails
  // as well.
  EXPECT_EQ(picked.size(), 26u);
}

// Marking takes 1620 ms with twelve open boards and the computer waits
// 500 ms; a key typed meanwhile is gone by the next prompt. The computer
// never calls 27, so the reply "27" is always free.
TEST(GameReadMove, KeysTypedDuringMarkingOrTheComputersWaitNeverJoinAReply) {
  struct StrayCase {
    const char* name;
    bool computerFirst;
    double strayAtMs;
  };
  const StrayCase cases[] = {
      {"during marking", false, 800},
      {"during the computer's wait", true, 250},
  };
  for (const StrayCase& c : cases) {
    hosts::HeadlessPc host;
    if (!c.computerFirst) host.Type("5\r");
    // If the stray "1" were kept, the reply would read "127", which is out of range and would ring
    // the bell.
    host.TypeAt(c.strayAtMs, "1").Type("27\r");
    int called = 0;
    RunOn(host, [&] {
      SetUpTurn();
      DealBoards();
      SetColours(3, 0);
      // Player 2 is the computer only in the second case; the final prompt is for player 3, a
      // person in both.
      ComputerOpponent = c.computerFirst;
      if (c.computerFirst)
        ReadMove(2);
      else
        PlayTurn(1);
      called = ReadMove(3);
    });
    EXPECT_EQ(called, 27) << c.name;
    EXPECT_EQ(host.Bells(), 0u) << c.name;
    // This shows that the stray key really was delivered, so the case cannot pass merely because
    // it was never typed.
    EXPECT_TRUE(host.ScriptDone()) << c.name;
  }
}

}  // namespace
