// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <set>

#include "game/boards.h"
#include "hosts/headless/headless.h"
#include "screen/console.h"
#include "screen/screenutil.h"
#include "support.h"

using testing_support::RunOn;

namespace {

// Runs the dealing, random and drawing code on a headless PC and checks what it leaves behind.
// Each test builds a host, RunOn runs the given code on that machine, and the checks afterwards
// read the globals Boards and NumberTaken or the host's screen. The globals outlive a host, so a
// result that must be compared with a later run has to be copied first. Boards count from 1 to 12
// and cells from 1 to 9.
TEST(Boards, EveryDealHoldsNineDistinctNumbersFrom1To26) {
  pc::MachineConfig config;
  std::set<std::uint8_t> seenOnBoard1;
  bool boardsDiffer = false;
  for (int seed = 0; seed < 400; ++seed) {
    config.timeOfDayStartMs = static_cast<std::uint64_t>(seed) * 10;  // one hundredth apart
    hosts::HeadlessPc host(config);
    RunOn(host, [] {
      // Set beforehand, so that finding entries 1 to 27 false below shows that the deal cleared
      // them.
      NumberTaken.fill(true);
      DealBoards();
    });
    for (int n = 1; n <= 12; ++n) {
      const Board& board = Boards[n];
      EXPECT_EQ(board.State, StateOpen);
      std::set<int> numbers;
      for (int k = 1; k <= 9; ++k) {
        const Cell& cell = board.Cells[k];
        ASSERT_GE(cell.Number, 1);
        ASSERT_LE(cell.Number, 26);
        EXPECT_EQ(cell.Fore, 3);
        EXPECT_EQ(cell.Back, 0);
        numbers.insert(cell.Number);
      }
      EXPECT_EQ(numbers.size(), 9u) << "board " << n << " seed " << seed;
      if (board.Cells[1].Number != Boards[1].Cells[1].Number || board.Cells[5].Number != Boards[1].Cells[5].Number)
        boardsDiffer = true;
    }
    for (int number = 1; number <= 27; ++number) EXPECT_FALSE(NumberTaken[number]);
    for (int k = 1; k <= 9; ++k) seenOnBoard1.insert(Boards[1].Cells[k].Number);
  }
  EXPECT_TRUE(boardsDiffer) << "boards are dealt independently";
  // 400 deals of nine cells make 3600 draws, so a number that never turns up is almost surely one
  // that cannot be dealt.
  EXPECT_EQ(seenOnBoard1.size(), 26u) << "every number 1..26 turns up";
}

TEST(Boards, TheSameTimeOfDayDealsTheSameBoards) {
  std::array<Board, 13> first{};
  for (int run = 0; run < 2; ++run) {
    hosts::HeadlessPc host;
    RunOn(host, [] { DealBoards(); });
    if (run == 0) {
      // The second run overwrites Boards.
      first = Boards;
      continue;
    }
    for (int n = 1; n <= 12; ++n)
      for (int k = 1; k <= 9; ++k) EXPECT_EQ(Boards[n].Cells[k].Number, first[n].Cells[k].Number);
  }
}

TEST(Boards, RandomBelowIsEvenOverItsRange) {
  hosts::HeadlessPc host;
  std::array<int, 27> counts{};
  RunOn(host, [&] {
    SeedRandom();
    // 108000 draws over 27 values average 4000 each, with a standard deviation of about 62, so the
    // bounds of 300 either way leave ample room.
    for (int i = 0; i < 27 * 4000; ++i) ++counts[static_cast<std::size_t>(RandomBelow(27))];
  });
  for (const int count : counts) {
    EXPECT_GT(count, 3700);
    EXPECT_LT(count, 4300);
  }
}

TEST(Boards, DrawBoardWritesTheNineCellsInTheirColours) {
  hosts::HeadlessPc host;
  RunOn(host, [] {
    // Odd boards get k + 17, which is 18 to 26, and even boards get 1 to 9.
    for (int n = 1; n <= 12; ++n)
      for (int k = 1; k <= 9; ++k) Boards[n].Cells[k] = Cell{3, 0, static_cast<std::uint8_t>(k + 17 * (n % 2))};
    Boards[12].Cells[5] = Cell{4, 15, 26};
    for (int n = 1; n <= 12; ++n) DrawBoard(static_cast<std::uint8_t>(n));
  });
  // Board 1 holds 18..26: columns 7, 10, 13 of rows 4, 6, 8.
  EXPECT_EQ(host.Text(7, 4, 8), "18 19 20");
  EXPECT_EQ(host.Text(7, 8, 8), "24 25 26");
  EXPECT_EQ(host.AttrAt(7, 4), 0x03);
  // Board 12 holds 1..9, one digit after a blank; its middle cell is marked red.
  EXPECT_EQ(host.Text(67, 12, 8), " 1  2  3");
  EXPECT_EQ(host.Text(67, 14, 8), " 4 26  6");
  // Background 7 in the high half, foreground 4 in the low half.
  EXPECT_EQ(host.AttrAt(70, 14), 0x74) << "background 15 shows as 7";
  EXPECT_EQ(host.AttrAt(71, 14), 0x74);
  EXPECT_EQ(host.AttrAt(69, 14), 0x07) << "the frame columns are not written";
  EXPECT_EQ(host.Text(67, 16, 8), " 7  8  9");
  EXPECT_EQ(host.Text(31, 12, 8), "18 19 20");  // board 9
  EXPECT_EQ(host.Text(19, 12, 8), " 1  2  3");  // board 8
  // Back at 3 on 0, although the marked cell of board 12, the last board drawn, used 4 on 15.
  EXPECT_EQ(RememberedFore, 3);
  EXPECT_EQ(RememberedBack, 0);
}

}  // namespace
