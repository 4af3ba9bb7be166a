// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// Whole games through the program's entry, with people at the keyboard who
// type their names, call numbers and answer the play-again question.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "game/boards.h"
#include "game/program.h"
#include "game/turn.h"
#include "hosts/headless/headless.h"
#include "hosts/keyboard/keytable.h"
#include "narrator/screen.h"
#include "pc/keys.h"
#include "players/names.h"
#include "support.h"

using testing_support::Attr;

namespace {

// The screen and the game's state at one moment.
struct Snapshot {
  std::array<std::array<std::uint8_t, 81>, 26> chars{};
  std::array<std::array<std::uint8_t, 81>, 26> attrs{};
  std::array<Board, 13> boards{};
  std::array<bool, 28> taken{};
  std::array<std::string, 4> names;

  std::string Text(int column, int row, int length) const {
    std::string text;
    for (int i = 0; i < length; ++i) text.push_back(static_cast<char>(chars[row][column + i]));
    return text;
  }
};

Snapshot Take(const hosts::HeadlessPc& host) {
  Snapshot s;
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      s.chars[row][column] = host.CharAt(column, row);
      s.attrs[row][column] = host.AttrAt(column, row);
    }
  s.boards = Boards;
  s.taken = NumberTaken;
  s.names = PlayerNames;
  return s;
}

bool IsCellPosition(int column, int row) {
  for (int n = 1; n <= 12; ++n) {
    const auto [C, R] = BoardOrigin[n];
    for (int k = 0; k < 9; ++k) {
      const int cellColumn = C + 3 * (k % 3);
      if (row == R + 2 * (k / 3) && (column == cellColumn || column == cellColumn + 1)) return true;
    }
  }
  return false;
}

std::vector<int> Deal(const Snapshot& s) {
  std::vector<int> numbers;
  for (int n = 1; n <= 12; ++n)
    for (int k = 1; k <= 9; ++k) numbers.push_back(s.boards[n].Cells[k].Number);
  return numbers;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The people at the keyboard. At a human's prompt they call the lowest
// number nobody has called, then press a stray key while the boards are
// marked; while the computer thinks they press a stray key too. Neither may
// ever reach a reply. They read the winner line before they dismiss it, and
// answer the play-again question from their list; with no answer left, the
// machine halts there.
struct Keyboard {
  hosts::HeadlessPc& host;
  std::deque<pc::Key> answers;

  std::vector<std::vector<std::uint8_t>> turns;  // per game, the colour of each turn
  std::vector<Snapshot> firstPrompts;
  std::vector<Snapshot> winnerLines;
  std::vector<Snapshot> popups;
  bool promptAfterLastBoard = false;

  enum class Phase { Names, Playing, Dismissed } phase = Phase::Names;

  explicit Keyboard(hosts::HeadlessPc& machine) : host(machine) {
    host.WhenScriptUsedUp([this] { Next(); });
  }

  void Next() {
    const narrator::Stop stop = narrator::StopOf(host.machine().Snapshot());
    if (stop == narrator::Stop::PlayAgain) {
      popups.push_back(Take(host));
      if (answers.empty()) return;
      host.Press(answers.front());
      answers.pop_front();
      phase = Phase::Names;
    } else if (stop == narrator::Stop::Winner) {
      if (phase != Phase::Playing) return;  // already dismissed
      winnerLines.push_back(Take(host));
      host.Type(" ");
      phase = Phase::Dismissed;
    } else if (stop == narrator::Stop::MovePrompt) {
      if (phase == Phase::Names) {
        turns.emplace_back();
        firstPrompts.push_back(Take(host));
        phase = Phase::Playing;
      }
      turns.back().push_back(CurrentColour);
      if (std::none_of(Boards.begin() + 1, Boards.end(), [](const Board& b) { return b.State == StateOpen; }))
        promptAfterLastBoard = true;
      if (ComputerOpponent && CurrentColour == 4) {
        host.TypeAt(host.NowMs() + 250, "9");
        return;
      }
      int number = 1;
      while (number <= 27 && NumberTaken[static_cast<std::size_t>(number)]) ++number;
      if (number > 27) return;  // a game that never ends halts here
      host.Type(std::to_string(number) + "\r").TypeAt(host.NowMs() + 60, "x");
    }
  }
};

// The field at the winner line agrees with the boards: every cell in its
// colours, every board decided by its cells, the lists, the counts and the
// result.
void ExpectFieldShowsTheGame(const Snapshot& s) {
  std::array<int, 3> counts{};
  const std::array<std::uint8_t, 3> colours = {1, 4, 2};
  constexpr std::array<std::array<int, 3>, 8> lines = {
      {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {1, 4, 7}, {2, 5, 8}, {3, 6, 9}, {1, 5, 9}, {3, 5, 7}}};

  for (int n = 1; n <= 12; ++n) {
    const Board& board = s.boards[n];
    const auto [C, R] = BoardOrigin[n];
    for (int k = 1; k <= 9; ++k) {
      const Cell& cell = board.Cells[k];
      const int column = C + 3 * ((k - 1) % 3);
      const int row = R + 2 * ((k - 1) / 3);
      std::string number = std::to_string(cell.Number);
      if (number.size() == 1) number.insert(0, 1, ' ');
      EXPECT_EQ(s.Text(column, row, 2), number) << "board " << n << " cell " << k;
      EXPECT_EQ(s.attrs[row][column + 1], Attr(cell.Fore, cell.Back)) << "board " << n << " cell " << k;
      if (cell.Fore != 3) {
        EXPECT_TRUE(s.taken[cell.Number]) << "board " << n << " shows an uncalled number painted";
      }
    }

    bool hasLine = false;
    for (const auto& [a, b, c] : lines) {
      const std::uint8_t fore = board.Cells[a].Fore;
      if (fore != 3 && fore == board.Cells[b].Fore && fore == board.Cells[c].Fore) {
        hasLine = true;
        EXPECT_EQ(fore, board.State) << "board " << n << " has a line of another colour";
      }
    }
    ASSERT_NE(board.State, StateOpen) << "board " << n;
    EXPECT_EQ(hasLine, board.State != StateFull) << "board " << n << " in state " << int{board.State};

    for (int i = 0; i < 3; ++i) {
      const std::string label = std::to_string(n);
      const int length = static_cast<int>(label.size());
      const bool owner = board.State == colours[static_cast<std::size_t>(i)];
      counts[static_cast<std::size_t>(i)] += owner;
      EXPECT_EQ(s.Text(3 * n + 29, 19 + i, length), owner ? label : std::string(static_cast<std::size_t>(length), ' '))
          << "board " << n << " in row " << 19 + i;
      if (owner) {
        EXPECT_EQ(s.attrs[19 + i][3 * n + 29], Attr(colours[static_cast<std::size_t>(i)], 7));
      }
    }
  }

  for (int i = 0; i < 3; ++i) {
    std::string count = std::to_string(counts[static_cast<std::size_t>(i)]);
    if (count.size() == 1) count.insert(0, 1, ' ');
    EXPECT_EQ(s.Text(73, 19 + i, 2), count) << "row " << 19 + i;
    EXPECT_EQ(s.Text(11, 19 + i, 20), s.names[static_cast<std::size_t>(i) + 1]) << "row " << 19 + i;
  }

  const int best = *std::max_element(counts.begin(), counts.end());
  const auto leaders = std::count(counts.begin(), counts.end(), best);
  const std::size_t winner = static_cast<std::size_t>(std::find(counts.begin(), counts.end(), best) - counts.begin());
  const std::string shown = leaders == 1 ? Trimmed(s.names[winner + 1]) : " (*TIE*)";
  EXPECT_EQ(s.Text(15, 23, 15 + static_cast<int>(shown.size())), "The winner is " + shown + "!");
  EXPECT_EQ(s.attrs[23][29], leaders == 1 ? 0x80 | Attr(colours[winner], 7) : 0xF0);
}

void ExpectTurnsInOrder(const std::vector<std::uint8_t>& turns, const std::vector<std::uint8_t>& cycle) {
  ASSERT_FALSE(turns.empty());
  for (std::size_t i = 0; i < turns.size(); ++i) EXPECT_EQ(turns[i], cycle[i % cycle.size()]) << "turn " << i + 1;
}

// After N: a blank screen in the colours in force, the normal cursor at the top left.
void ExpectProgramEndedCleanly(hosts::HeadlessPc& host, int exitCode) {
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(host.Ended());
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(host.Row(row), std::string(80, ' ')) << "row " << row;
    for (int column = 1; column <= 80; ++column)
      ASSERT_EQ(host.AttrAt(column, row), Attr(3, 0)) << column << "," << row;
  }
  EXPECT_EQ(host.CursorColumn(), 1);
  EXPECT_EQ(host.CursorRow(), 1);
  EXPECT_EQ(host.machine().Snapshot().cursorStart, 6);
  EXPECT_EQ(host.machine().Snapshot().cursorEnd, 7);
}

TEST(GameProgram, OnePlayerAgainstTheComputer) {
  hosts::HeadlessPc host;
  host.Type("Ann\r\r");
  Keyboard keyboard(host);
  keyboard.answers = {hosts::keyboard::KeyOf('n')};
  const int exitCode = host.Run(VelnMain);

  ASSERT_EQ(keyboard.turns.size(), 1u);
  ExpectTurnsInOrder(keyboard.turns[0], {1, 4});
  EXPECT_FALSE(keyboard.promptAfterLastBoard);
  EXPECT_EQ(host.Bells(), 0u) << "a stray key became part of a reply";

  const Snapshot& first = keyboard.firstPrompts[0];
  EXPECT_EQ(first.Text(5, 23, 49), "It's your turn, Ann. Which number do you choose? ");
  EXPECT_EQ(first.attrs[23][21], Attr(1, 7));
  EXPECT_EQ(first.Text(11, 20, 20), ComputerName + std::string(10, ' '));
  EXPECT_EQ(first.Text(11, 21, 20), BlankName);
  EXPECT_EQ(first.Text(73, 19, 2), "  ") << "no counts before the first turn";

  ASSERT_EQ(keyboard.winnerLines.size(), 1u) << "a key typed during the last turn dismissed the result";
  ExpectFieldShowsTheGame(keyboard.winnerLines[0]);
  EXPECT_EQ(keyboard.winnerLines[0].Text(73, 21, 2), " 0") << "player 3's count shows with two players";
  ASSERT_EQ(keyboard.popups.size(), 1u);
  ExpectProgramEndedCleanly(host, exitCode);
}

// Y brings a new deal on a fresh field, and player 1 opens again.
TEST(GameProgram, TwoPlayersPlayAgainOnAFreshField) {
  hosts::HeadlessPc host;
  host.Type("Ann\rBob\r\r");
  Keyboard keyboard(host);
  keyboard.answers = {hosts::keyboard::KeyOf('Y'), hosts::keyboard::KeyOf('N')};
  const int exitCode = host.Run(VelnMain);

  ASSERT_EQ(keyboard.turns.size(), 2u);
  for (const auto& game : keyboard.turns) ExpectTurnsInOrder(game, {1, 4});
  EXPECT_FALSE(keyboard.promptAfterLastBoard);
  EXPECT_EQ(host.Bells(), 0u);
  ASSERT_EQ(keyboard.winnerLines.size(), 2u);
  for (const Snapshot& s : keyboard.winnerLines) ExpectFieldShowsTheGame(s);

  // Apart from the new numbers, the second game starts on the very screen
  // the first one did: no lists, counts or result line left over.
  const Snapshot& first = keyboard.firstPrompts[0];
  const Snapshot& second = keyboard.firstPrompts[1];
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      if (IsCellPosition(column, row)) continue;
      EXPECT_EQ(second.chars[row][column], first.chars[row][column]) << column << "," << row;
      EXPECT_EQ(second.attrs[row][column], first.attrs[row][column]) << column << "," << row;
    }
  EXPECT_NE(Deal(second), Deal(keyboard.winnerLines[0])) << "a new deal";
  for (int n = 1; n <= 12; ++n) EXPECT_EQ(second.boards[n].State, StateOpen);
  ExpectProgramEndedCleanly(host, exitCode);
}

// A function key at the question is a key other than N; its second code
// does not reach the first reply of the next game.
TEST(GameProgram, ThreePlayersTakeTurnsOneTwoThree) {
  hosts::HeadlessPc host;
  host.Type("Ann\rBob\rCy\r");
  Keyboard keyboard(host);
  keyboard.answers = {pc::ExtendedKey(pc::scan::F1), hosts::keyboard::KeyOf('n')};
  const int exitCode = host.Run(VelnMain);

  ASSERT_EQ(keyboard.turns.size(), 2u);
  for (const auto& game : keyboard.turns) ExpectTurnsInOrder(game, {1, 4, 2});
  EXPECT_FALSE(keyboard.promptAfterLastBoard);
  EXPECT_EQ(host.Bells(), 0u);
  ASSERT_EQ(keyboard.winnerLines.size(), 2u);
  for (const Snapshot& s : keyboard.winnerLines) ExpectFieldShowsTheGame(s);
  EXPECT_EQ(keyboard.firstPrompts[0].Text(5, 23, 49), "It's your turn, Ann. Which number do you choose? ");
  ExpectProgramEndedCleanly(host, exitCode);
}

}  // namespace
