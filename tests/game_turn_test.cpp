// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// One turn on fixed boards: marking and its pace, claiming, the lists of
// boards won and the counts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "game/boards.h"
#include "game/move.h"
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

// Board n holds n..n+8, wrapping after 26, in reading order: 9 is on boards
// 1 to 9, 27 on none.
void DealFixedBoards() {
  // Cells are made as foreground, background and number, so every board starts open and unmarked
  // in 3 on 0. Board 12 ends at (12 + 9 - 2) % 26 + 1 = 20, the highest number dealt. Nothing is
  // drawn here.
  for (int n = 1; n <= 12; ++n) {
    Boards[n].State = StateOpen;
    for (int k = 1; k <= 9; ++k) Boards[n].Cells[k] = Cell{3, 0, static_cast<std::uint8_t>((n + k - 2) % 26 + 1)};
  }
  NumberTaken.fill(false);
}

// Paints board n's cells by a pattern of nine characters: '.' unmarked,
// 'b' blue, 'r' red, 'g' green.
void Paint(int n, std::string_view pattern) {
  // Only colours change: numbers and the board's State stay, so a painted line wins nothing until
  // ClaimBoards runs. The pattern needs at least nine characters, as the index is not checked.
  for (int k = 1; k <= 9; ++k) {
    Cell& cell = Boards[n].Cells[k];
    const char c = pattern[static_cast<std::size_t>(k - 1)];
    cell.Fore = c == 'b' ? 1 : c == 'r' ? 4 : c == 'g' ? 2 : 3;
    cell.Back = c == '.' ? 0 : 15;
  }
}

// Only pauses of exactly this length are counted, so comparing the result with the count of all
// Delay events shows whether one of another length slipped in.
std::size_t DelaysOf(hosts::HeadlessPc& host, unsigned ms) {
  std::size_t count = 0;
  for (const pc::Event& e : host.machine().Events().events) count += e.kind == pc::EventKind::Delay && e.value == ms;
  return count;
}

struct MarkCase {
  const char* name;
  std::vector<std::pair<int, std::uint8_t>> decided;  // boards and their states before the turn
  std::size_t openBoards;
};

// Each open board costs 9 * 15 = 135 ms, so the sweep lasts 1620 ms with twelve boards open, 1350
// ms with ten and 135 ms with one.
TEST(GameMarkNumber, EveryOpenBoardIsRedrawnNineTimesWithA15msPause) {
  const MarkCase cases[] = {
      {"all twelve open", {}, 12},
      {"a won and a full board are skipped", {{3, 1}, {8, StateFull}}, 10},
      {"only board 12 open",
       {{1, 1}, {2, 4}, {3, 2}, {4, 1}, {5, StateFull}, {6, 4}, {7, 1}, {8, 2}, {9, 4}, {10, 1}, {11, StateFull}},
       1},
  };
  for (const MarkCase& c : cases) {
    hosts::HeadlessPc host;
    double spent = 0;
    RunOn(host, [&] {
      DetectVideo();
      DrawScreenImage(1);
      DealFixedBoards();
      // Dealing opens every board, so the decided states must be set after it.
      for (const auto& [n, state] : c.decided) Boards[n].State = state;
      const double start = host.NowMs();
      CurrentColour = 4;
      MarkNumber(TurnState{2, 9, 0});
      spent = host.NowMs() - start;
    });
    EXPECT_EQ(DelaysOf(host, 15), c.openBoards * 9) << c.name;
    EXPECT_EQ(host.machine().Events().Count(pc::EventKind::Delay), c.openBoards * 9) << c.name;
    // The host's clock is expected to advance by the pauses and nothing else.
    EXPECT_DOUBLE_EQ(spent, 15.0 * 9 * static_cast<double>(c.openBoards)) << c.name;

    // 9 is on boards 1 to 9: painted where the board was open, untouched
    // (not even drawn) where it was decided.
    for (int n = 1; n <= 9; ++n) {
      // Solves n + k - 1 = 9: board 1 has it in cell 9, board 4 in cell 6, board 9 in cell 1.
      const int k = 10 - n;  // the cell holding 9
      const Cell& cell = Boards[n].Cells[k];
      const auto [C, R] = BoardOrigin[n];
      // Cells lie three columns and two rows apart. Cell 6 gives (6 - 1) % 3 = 2 and (6 - 1) / 3 =
      // 1, so it starts at C + 6, R + 2.
      const int column = C + 3 * ((k - 1) % 3);
      const int row = R + 2 * ((k - 1) / 3);
      if (Boards[n].State == StateOpen) {
        EXPECT_EQ(cell.Fore, 4) << c.name << " board " << n;
        EXPECT_EQ(cell.Back, 15) << c.name << " board " << n;
        EXPECT_EQ(host.Text(column, row, 2), " 9") << c.name << " board " << n;
        // The cell keeps background 15, but a text attribute has three background bits, which
        // leaves 7 on the screen. The digit is in the second column because numbers are
        // right-aligned in two.
        EXPECT_EQ(host.AttrAt(column + 1, row), Attr(4, 7)) << c.name << " board " << n;
      } else {
        EXPECT_EQ(cell.Fore, 3) << c.name << " board " << n;
        EXPECT_EQ(cell.Back, 0) << c.name << " board " << n;
        // Dealing only fills memory, so this place stays blank unless MarkNumber draws the board.
        EXPECT_EQ(host.Text(column, row, 2), "  ") << c.name << " board " << n << " was drawn";
      }
    }
  }
}

TEST(GameMarkNumber, ANumberOnNoOpenBoardStillTakesTheWholeSweep) {
  hosts::HeadlessPc host;
  RunOn(host, [] {
    DealFixedBoards();
    CurrentColour = 1;
    MarkNumber(TurnState{1, 27, 0});
  });
  // All twelve boards are open, and 12 * 9 = 108 pauses follow although no cell matches.
  EXPECT_EQ(DelaysOf(host, 15), 108u);
  for (int n = 1; n <= 12; ++n)
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(Boards[n].Cells[k].Fore, 3);
}

// A won board's state is its owner's colour number: 1 blue, 4 red, 2 green.
struct ClaimCase {
  const char* name;
  std::string_view pattern;  // board 1's cells before ClaimBoards
  std::uint8_t state;        // board 1's state after it
};

// Cells 1, 2, 3 and 1, 5, 9 both win the second pattern, yet the board counts once. In the last
// pattern the red bottom row overrides the blue top row, leaving 4. A line also takes precedence
// over a full board.
TEST(GameClaimBoards, LinesAndFullBoards) {
  const ClaimCase cases[] = {
      {"no line, cells left", "bb.rr....", StateOpen},
      {"top row and the diagonal at once", "bbb.b.rrb", 1},
      {"middle column", ".r.gr..r.", 4},
      {"diagonal from the top right", "..g.g.g..", 2},
      {"last cell without a line: full", "brbbrrrbb", StateFull},
      {"last cell completes a line: won, not full", "bbbrrbbrr", 1},
      {"lines of two colours: the later one in the order decides", "bbb...rrr", 4},
  };
  for (const ClaimCase& c : cases) {
    hosts::HeadlessPc host;
    TurnState turn;
    RunOn(host, [&] {
      DetectVideo();
      DrawScreenImage(1);
      DealFixedBoards();
      Paint(1, c.pattern);
      ClaimBoards();
      TallyBoards(turn);
    });
    EXPECT_EQ(Boards[1].State, c.state) << c.name;
    // A board counts once, however many lines it has.
    EXPECT_EQ(turn.BoardsDecided, c.state == StateOpen ? 0 : 1) << c.name;
  }
}

TEST(GameClaimBoards, AWonBoardKeepsItsUnpaintedCellsForTheRestOfTheGame) {
  hosts::HeadlessPc host;
  std::string before;
  RunOn(host, [&] {
    DetectVideo();
    DrawScreenImage(1);
    DealFixedBoards();
    Paint(1, "...bbb...");
    DrawBoard(1);
    ClaimBoards();
    // Three two-column cells with a column between them make eight columns. The copy is taken
    // after the board is won, so any later difference comes from MarkNumber or the second
    // ClaimBoards.
    before = host.Text(7, 4, 8);
    CurrentColour = 4;
    MarkNumber(TurnState{2, 1, 0});  // cell 1 of board 1 holds 1
    ClaimBoards();
  });
  EXPECT_EQ(Boards[1].State, 1);
  EXPECT_EQ(Boards[1].Cells[1].Fore, 3);
  EXPECT_EQ(host.Text(7, 4, 8), before);
  EXPECT_EQ(host.Text(7, 4, 2), " 1");
  EXPECT_EQ(host.AttrAt(8, 4), Attr(3, 0));
}

TEST(GameClaimBoards, AlreadyDecidedBoardsAreNotJudgedAgain) {
  hosts::HeadlessPc host;
  RunOn(host, [] {
    DealFixedBoards();
    // Nine blue cells would give state 1 if the board were judged again; 4 cannot come from them.
    Paint(2, "bbbbbbbbb");
    Boards[2].State = 4;
    ClaimBoards();
  });
  EXPECT_EQ(Boards[2].State, 4);
}

TEST(GameClaimBoards, ListsEveryWonBoardAtItsPlaceInItsOwnersColour) {
  hosts::HeadlessPc host;
  RunOn(host, [] {
    DetectVideo();
    DrawScreenImage(1);
    DealFixedBoards();
    // Won or full in earlier turns: the lists are written anew each turn.
    Boards[1].State = 1;
    Boards[4].State = 1;
    // A full board has no owner, so its column, 44, stays blank in all three lists.
    Boards[5].State = StateFull;
    Boards[10].State = 4;
    Boards[12].State = 2;
    ClaimBoards();
  });
  //                   col 32          44          56 59   65
  EXPECT_EQ(host.Text(32, 19, 36), "1        4                          ");
  // Rows 19, 20 and 21 belong to blue, red and green, and board n starts at column 32 + 3 * (n -
  // 1): board 10 at 59, board 12 at 65.
  EXPECT_EQ(host.Text(32, 20, 36), "                           10       ");
  EXPECT_EQ(host.Text(32, 21, 36), "                                 12 ");
  EXPECT_EQ(host.AttrAt(32, 19), Attr(1, 7));
  EXPECT_EQ(host.AttrAt(41, 19), Attr(1, 7));
  EXPECT_EQ(host.AttrAt(59, 20), Attr(4, 7));
  EXPECT_EQ(host.AttrAt(60, 20), Attr(4, 7));
  EXPECT_EQ(host.AttrAt(65, 21), Attr(2, 7));
  EXPECT_EQ(host.AttrAt(66, 21), Attr(2, 7));
  // The lists are written in colours 1, 4 and 2, yet the remembered pair has to end at 3 on 0.
  EXPECT_EQ(RememberedFore, 3);
  EXPECT_EQ(RememberedBack, 0);
}

TEST(GameTallyBoards, CountsAllThreeColoursAndDecidesTheGameAtTwelve) {
  struct TallyCase {
    const char* name;
    std::vector<std::pair<int, std::uint8_t>> decided;
    std::string blue, red, green;
    int decidedCount;
  };
  std::vector<std::pair<int, std::uint8_t>> allDecided;
  for (int n = 1; n <= 12; ++n) allDecided.emplace_back(n, n <= 10 ? 4 : StateFull);
  const TallyCase cases[] = {
      {"nothing decided", {}, " 0", " 0", " 0", 0},
      {"no green board, two full", {{1, 1}, {2, StateFull}, {3, 4}, {6, 1}, {9, StateFull}}, " 2", " 1", " 0", 5},
      {"ten red and two full", allDecided, " 0", "10", " 0", 12},
  };
  for (const TallyCase& c : cases) {
    hosts::HeadlessPc host;
    TurnState turn;
    RunOn(host, [&] {
      DetectVideo();
      DrawScreenImage(1);
      DealFixedBoards();
      for (const auto& [n, state] : c.decided) Boards[n].State = state;
      TallyBoards(turn);
    });
    EXPECT_EQ(host.Text(73, 19, 2), c.blue) << c.name;
    EXPECT_EQ(host.Text(73, 20, 2), c.red) << c.name;
    EXPECT_EQ(host.Text(73, 21, 2), c.green) << c.name;
    EXPECT_EQ(host.AttrAt(74, 19), Attr(1, 7)) << c.name;
    EXPECT_EQ(host.AttrAt(74, 20), Attr(4, 7)) << c.name;
    EXPECT_EQ(host.AttrAt(74, 21), Attr(2, 7)) << c.name;
    EXPECT_EQ(turn.BoardsDecided, c.decidedCount) << c.name;
    // Slot 3 holds the full boards, after blue, red and green, so the second case adds up as 2 + 1
    // + 0 + 2 = 5.
    EXPECT_EQ(BoardsWon[0] + BoardsWon[1] + BoardsWon[2] + BoardsWon[3], c.decidedCount) << c.name;
  }
}

// Only board 1 is open, with cells 1 and 5 blue: 9 completes its diagonal
// and ends the game in that turn, 2 does not.
TEST(GamePlayTurn, TheTurnThatDecidesTheLastBoardSetsGameOver) {
  struct TurnCase {
    const char* reply;
    bool over;
  };
  for (const TurnCase& c : {TurnCase{"2\r", false}, TurnCase{"9\r", true}}) {
    hosts::HeadlessPc host;
    host.Type(c.reply);
    RunOn(host, [] {
      DetectVideo();
      DrawScreenImage(1);
      DealFixedBoards();
      PlayerNames = {"", "Ann" + std::string(17, ' '), BlankName, BlankName};
      // Eleven boards are decided in advance, so board 1 is the twelfth and its state settles
      // GameOver.
      for (int n = 2; n <= 12; ++n) Boards[n].State = StateFull;
      // On board 1 number and cell agree: 2 fills cell 2, which completes no line with 1 and 5,
      // while 9 fills cell 9.
      Paint(1, "b...b....");
      SetColours(3, 0);
      // GameOver is global, so each case has to clear what an earlier one left.
      GameOver = false;
      PlayTurn(1);
    });
    EXPECT_EQ(GameOver, c.over) << c.reply;
    EXPECT_EQ(Boards[1].State, c.over ? 1 : StateOpen) << c.reply;
    EXPECT_EQ(host.Text(32, 19, 1), c.over ? "1" : " ") << c.reply;
    EXPECT_EQ(host.Text(73, 19, 2), c.over ? " 1" : " 0") << c.reply;
    EXPECT_EQ(host.Text(73, 21, 2), " 0") << c.reply;
    EXPECT_EQ(DelaysOf(host, 15), 9u) << c.reply;
  }
}

}  // namespace
