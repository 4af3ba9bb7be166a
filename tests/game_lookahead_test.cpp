// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The computer's pick: the random one stays as it was for a given random
// state; the one that looks ahead calls only what a player may, repeats
// itself for the same random state, and takes a won board or a block when
// one is there.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/boards.h"
#include "game/lookahead.h"
#include "game/move.h"
#include "game/turn.h"
#include "hosts/headless/headless.h"
#include "players/names.h"
#include "screen/screenutil.h"
#include "support.h"

using testing_support::RunOn;

namespace {

// The setting belongs to the whole program; each test puts it back.
class UsingStrategy {
 public:
  explicit UsingStrategy(ComputerStrategy strategy) { ChosenComputerStrategy = strategy; }
  UsingStrategy(const UsingStrategy&) = delete;
  UsingStrategy& operator=(const UsingStrategy&) = delete;
  ~UsingStrategy() { ChosenComputerStrategy = ComputerStrategy::Random; }
};

void SetUpComputerGame() {
  PlayerNames = {"", BlankName, ComputerName + std::string(10, ' '), BlankName};
  PlayerCount = 2;
  ComputerOpponent = true;
}

// One call made as the turn makes it: marked, claimed and tallied.
void Call(std::uint8_t player, int number) {
  NumberTaken[static_cast<std::size_t>(number)] = true;
  CurrentColour = PlayerColours[player];
  TurnState turn;
  turn.Player = player;
  turn.CalledNumber = static_cast<std::int16_t>(number);
  MarkNumber(turn);
  ClaimBoards();
  TallyBoards(turn);
  GameOver = turn.BoardsDecided == 12;
}

// The computer's first ten picks against a player who calls 1, 2, 3, ...
std::vector<int> ComputersPicks(double clockMs) {
  pc::MachineConfig config;
  config.timeOfDayStartMs = static_cast<std::uint64_t>(clockMs);
  hosts::HeadlessPc host(config, hosts::HeadlessPc::Recording::Nothing);
  std::vector<int> picks;
  RunOn(host, [&] {
    SetUpComputerGame();
    DealBoards();
    SetColours(3, 0);
    GameOver = false;
    for (int human = 1; !GameOver && picks.size() < 10; ++human) {
      if (NumberTaken[static_cast<std::size_t>(human)]) continue;
      Call(1, human);
      if (GameOver) break;
      picks.push_back(ReadMove(2));
      Call(2, picks.back());
    }
  });
  return picks;
}

TEST(GameComputerPick, TheRandomOneIsTheDefaultAndDrawsAsBefore) {
  EXPECT_EQ(ChosenComputerStrategy, ComputerStrategy::Random);
  EXPECT_EQ(ComputersPicks(8.0 * 3600 * 1000), (std::vector<int>{12, 20, 15, 17, 22, 26, 8, 24, 21, 16}));
}

// Games against a player who calls at random and passes with 27 at the
// third call: every pick is free, 1..27, and the game ends.
TEST(GameComputerPick, LookingAheadCallsOnlyFreeNumbersAndRepeatsForTheSameRandomState) {
  const UsingStrategy lookAhead(ComputerStrategy::LookAhead);
  std::array<std::vector<int>, 2> firstGame;
  for (int run = 0; run < 2; ++run) {
    for (int game = 0; game < 12; ++game) {
      pc::MachineConfig config;
      config.timeOfDayStartMs = 9ULL * 3600 * 1000 + static_cast<std::uint64_t>(game) * 10;
      hosts::HeadlessPc host(config, hosts::HeadlessPc::Recording::Nothing);
      std::vector<int> calls;
      RunOn(host, [&] {
        SetUpComputerGame();
        DealBoards();
        SetColours(3, 0);
        GameOver = false;
        for (int turn = 1; !GameOver; ++turn) {
          const int other = turn == 3 ? 27 : PickAtRandom();
          calls.push_back(other);
          Call(1, other);
          if (GameOver) break;
          const std::array<bool, 28> taken = NumberTaken;
          const std::int32_t pick = PickByLookAhead(2);
          ASSERT_GE(pick, 1);
          ASSERT_LE(pick, 27);
          ASSERT_FALSE(taken[static_cast<std::size_t>(pick)]) << pick << " was called already";
          calls.push_back(pick);
          Call(2, pick);
        }
      });
      EXPECT_TRUE(GameOver) << "game " << game;
      if (game == 0) firstGame[static_cast<std::size_t>(run)] = calls;
    }
  }
  EXPECT_EQ(firstGame[0], firstGame[1]);
}

// The field of a fixed position: every board full but those laid out. A
// board's marks are given in reading order: b player 1, r player 2 (the
// computer), . unmarked.
void LayBoard(int n, const std::array<int, 9>& numbers, std::string_view marks) {
  Board& board = Boards[static_cast<std::size_t>(n)];
  board.State = StateOpen;
  for (int k = 1; k <= 9; ++k) {
    const auto number = static_cast<std::uint8_t>(numbers[static_cast<std::size_t>(k - 1)]);
    const char mark = marks[static_cast<std::size_t>(k - 1)];
    board.Cells[static_cast<std::size_t>(k)] =
        mark == '.' ? Cell{3, 0, number} : Cell{mark == 'b' ? PlayerColours[1] : PlayerColours[2], 15, number};
    if (mark != '.') NumberTaken[number] = true;
  }
}

void ClearField() {
  NumberTaken.fill(false);
  for (int n = 1; n <= 12; ++n) {
    Boards[static_cast<std::size_t>(n)].State = StateFull;
    for (int k = 1; k <= 9; ++k)
      Boards[static_cast<std::size_t>(n)].Cells[static_cast<std::size_t>(k)] =
          Cell{4, 15, static_cast<std::uint8_t>(k)};
  }
}

struct LaidBoard {
  int n;
  std::array<int, 9> numbers;
  std::string_view marks;
};

struct PositionCase {
  const char* name;
  std::vector<LaidBoard> boards;
  int expected;
};

TEST(GameComputerPick, LookingAheadTakesAWonBoardOrTheBlockThatIsPlainlyThere) {
  const std::array<int, 9> oneToNine = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  const std::array<int, 9> threeInTheCorner = {10, 11, 3, 12, 13, 14, 15, 16, 17};
  const std::array<int, 9> fresh = {18, 19, 20, 21, 22, 23, 24, 25, 26};
  const PositionCase cases[] = {
      {"its top row wins the last board and the game", {{1, {5, 6, 7, 8, 9, 10, 11, 12, 13}, "rr.b.b..."}}, 7},
      {"the other's top row needs one more", {{1, oneToNine, "bb..r...."}}, 3},
      {"the other's corners need the middle", {{1, oneToNine, "b.b.r...."}}, 2},
      {"one number wins a board and blocks on another",
       {{1, oneToNine, "rr......."}, {2, threeInTheCorner, "bb......."}, {3, fresh, "........."}},
       3},
      {"the other needs one number on two boards",
       {{1, oneToNine, "bb......."}, {2, threeInTheCorner, "bb......."}, {3, fresh, "........."}},
       3},
  };
  const UsingStrategy lookAhead(ComputerStrategy::LookAhead);
  for (const PositionCase& c : cases) {
    ClearField();
    for (const LaidBoard& board : c.boards) LayBoard(board.n, board.numbers, board.marks);
    EXPECT_EQ(PickByLookAhead(2), c.expected) << c.name;
  }
}

// The setting changes only the number: the wait, the echo and its place
// stay those of the random computer.
TEST(GameComputerPick, ReadMoveWaitsAndEchoesTheLookAheadPickLikeTheRandomOne) {
  const UsingStrategy lookAhead(ComputerStrategy::LookAhead);
  hosts::HeadlessPc host;
  int called = 0;
  double spent = 0;
  RunOn(host, [&] {
    SetUpComputerGame();
    ClearField();
    LayBoard(1, {5, 6, 7, 8, 9, 10, 11, 12, 13}, "rr.b.b...");
    SetColours(3, 0);
    const double start = host.NowMs();
    called = ReadMove(2);
    spent = host.NowMs() - start;
  });
  EXPECT_EQ(called, 7);
  EXPECT_TRUE(NumberTaken[7]);
  EXPECT_DOUBLE_EQ(spent, 500);
  const std::string prompt = "It's your turn, " + ComputerName + ". Which number do you choose? ";
  EXPECT_EQ(host.Text(5, 23, static_cast<int>(prompt.size()) + 2), prompt + " 7");
  EXPECT_EQ(host.Bells(), 0u);
}

// The last free numbers: one of 1..26, then only 27, which marks nothing.
TEST(GameComputerPick, LookingAheadFindsTheLastFreeNumber) {
  const UsingStrategy lookAhead(ComputerStrategy::LookAhead);
  for (const int free : {1, 19, 26, 27}) {
    ClearField();
    LayBoard(1, {1, 2, 3, 4, 5, 6, 7, 8, 9}, "b...b..r.");
    NumberTaken.fill(true);
    NumberTaken[static_cast<std::size_t>(free)] = false;
    EXPECT_EQ(PickByLookAhead(2), free);
  }
}

}  // namespace
