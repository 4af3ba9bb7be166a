// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "game/lookahead.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>

#include "game/boards.h"
#include "game/rules.h"

namespace {

// The search's own copy of a game of two: side 0 is the player who picks,
// side 1 the other. A board's cells are bits 0..8 in reading order.
constexpr std::uint16_t AllCells = 0x1FF;
constexpr int NumberCount = HighestDealt;  // the numbers a board may hold; HighestCall marks nothing

enum BoardOutcome : std::uint8_t { Undecided, WonBySide0, WonBySide1, Full };

// A decided board is worth BoardValue to its winner; a won game is worth
// GameValue more than any board count.
constexpr int BoardValue = 1000;
constexpr int GameValue = 100'000;
constexpr int Infinite = 10 * GameValue;

// The calls the search may look at for one pick: enough to see a few calls
// ahead early in a game and to the end late in it, in a few milliseconds.
constexpr long NodeBudget = 60'000;

// A board's cells as bits: cell k (1..9) is bit k - 1.
bool HasLine(std::uint16_t cells) {
  return std::any_of(Lines.begin(), Lines.end(), [cells](const std::array<int, 3>& line) {
    const auto mask = static_cast<std::uint16_t>((1U << (line[0] - 1)) | (1U << (line[1] - 1)) | (1U << (line[2] - 1)));
    return (cells & mask) == mask;
  });
}

// The board tables, made once: whether nine cells hold a line, each set of
// cells as a number in base 3, and the value of every open board to side 0.
struct Tables {
  std::array<bool, 512> line{};
  std::array<int, 512> base3{};
  // What side 0 can expect of the board if its free cells were painted in
  // a random order, each by either side with equal chance: a board won is
  // BoardValue, a board lost -BoardValue. Indexed by base3[side 0's cells]
  // + 2 * base3[side 1's cells].
  std::array<std::int16_t, 19683> open{};

  Tables() {
    for (unsigned cells = 0; cells < 512; ++cells) {
      line[cells] = HasLine(static_cast<std::uint16_t>(cells));
      int power = 1;
      for (int k = 0; k < 9; ++k, power *= 3)
        if ((cells & (1U << k)) != 0) base3[cells] += power;
    }
    std::array<double, 19683> expected{};
    std::array<bool, 19683> known{};
    // Painting only adds cells, so the recursion is at most nine deep.
    const auto value = [&](const auto& self, unsigned mine, unsigned theirs) -> double {
      const int index = base3[mine] + 2 * base3[theirs];
      if (known[index]) return expected[index];
      double result = 0;
      const unsigned freeCells = AllCells & ~(mine | theirs);
      if (line[mine] || line[theirs]) {
        result = line[mine] == line[theirs] ? 0 : line[mine] ? 1 : -1;
      } else if (freeCells != 0) {
        for (unsigned k = 0; k < 9; ++k) {
          const unsigned cell = 1U << k;
          if ((freeCells & cell) != 0) result += self(self, mine | cell, theirs) + self(self, mine, theirs | cell);
        }
        result /= 2 * std::popcount(freeCells);
      }
      known[index] = true;
      expected[index] = result;
      return result;
    };
    for (unsigned mine = 0; mine < 512; ++mine)
      for (unsigned theirs = 0; theirs < 512; ++theirs)
        if ((mine & theirs) == 0) value(value, mine, theirs);
    for (std::size_t i = 0; i < open.size(); ++i) open[i] = static_cast<std::int16_t>(expected[i] * BoardValue);
  }
};

const Tables& BoardTables() {
  static const Tables tables;
  return tables;
}

struct Occurrence {
  std::uint8_t board;
  std::uint16_t cell;  // its bit
};

// Where each number 1..26 lies on the twelve boards.
struct Deal {
  std::array<std::array<Occurrence, 12>, NumberCount + 1> at{};
  std::array<std::uint8_t, NumberCount + 1> count{};
};

struct Position {
  std::array<std::array<std::uint16_t, 12>, 2> cells{};
  std::array<BoardOutcome, 12> outcome{};
  std::uint32_t free = 0;  // bit n: number n (1..26) not yet called
  int value = 0;           // side 0's view: decided boards and the open boards' values
  std::array<int, 2> won{};
  int open = 0;
  int toMove = 0;
};

int OpenValue(const Tables& tables, const Position& p, int board) {
  const int index = tables.base3[p.cells[0][board]] + 2 * tables.base3[p.cells[1][board]];
  return tables.open[static_cast<std::size_t>(index)];
}

// The final value of a game with no open board, or one that the boards won
// already settle, to side 0.
int FinalValue(const Position& p) {
  const int lead = p.won[0] - p.won[1];
  if (lead == 0) return 0;
  return (lead > 0 ? GameValue : -GameValue) + lead * BoardValue;
}

bool Settled(const Position& p) { return p.open == 0 || std::abs(p.won[0] - p.won[1]) > p.open; }

class Search {
 public:
  explicit Search(const Deal& deal) : deal_(deal), tables_(BoardTables()) {}

  void Call(Position& p, int number) const {
    const int side = p.toMove;
    for (int i = 0; i < deal_.count[number]; ++i) {
      const Occurrence& at = deal_.at[number][i];
      if (p.outcome[at.board] != Undecided) continue;
      const int before = OpenValue(tables_, p, at.board);
      std::uint16_t& cells = p.cells[side][at.board];
      cells |= at.cell;
      int after = 0;
      if (tables_.line[cells]) {
        p.outcome[at.board] = side == 0 ? WonBySide0 : WonBySide1;
        ++p.won[side];
        --p.open;
        after = side == 0 ? BoardValue : -BoardValue;
      } else if ((p.cells[0][at.board] | p.cells[1][at.board]) == AllCells) {
        p.outcome[at.board] = Full;
        --p.open;
      } else {
        after = OpenValue(tables_, p, at.board);
      }
      p.value += after - before;
    }
    p.free &= ~(1U << number);
    p.toMove ^= 1;
  }

  // The value to the side to move, looking depth calls ahead.
  int Value(const Position& p, int depth, int alpha, int beta) {
    if (Settled(p)) return Mover(p, FinalValue(p));
    if (depth == 0) return Mover(p, p.value);
    std::array<Position, NumberCount> children;
    std::array<int, NumberCount> order{};
    const int count = Children(p, children, order);
    if (depth == 1) {
      int best = -Infinite;
      for (int i = 0; i < count; ++i) best = std::max(best, Mover(p, Estimate(children[order[i]])));
      return best;
    }
    int best = -Infinite;
    for (int i = 0; i < count && !outOfNodes_; ++i) {
      best = std::max(best, -Value(children[order[i]], depth - 1, -beta, -std::max(alpha, best)));
      if (best >= beta) break;
    }
    return best;
  }

  // The children of p, each number called, in order[0..count), best first
  // for the side to move by their values as they stand.
  int Children(const Position& p, std::array<Position, NumberCount>& children, std::array<int, NumberCount>& order) {
    int count = 0;
    std::array<int, NumberCount> estimate{};
    for (int number = 1; number <= NumberCount; ++number) {
      if ((p.free & (1U << number)) == 0) continue;
      Position& child = children[count];
      child = p;
      Call(child, number);
      estimate[count] = Mover(p, Estimate(child));
      order[count] = count;
      ++count;
    }
    nodes_ += count;
    outOfNodes_ = nodes_ > NodeBudget;
    std::stable_sort(order.begin(), order.begin() + count, [&](int a, int b) { return estimate[a] > estimate[b]; });
    return count;
  }

  bool OutOfNodes() const { return outOfNodes_; }

  static int Mover(const Position& p, int value) { return p.toMove == 0 ? value : -value; }
  static int Estimate(const Position& p) { return Settled(p) ? FinalValue(p) : p.value; }

 private:
  const Deal& deal_;
  const Tables& tables_;
  long nodes_ = 0;
  bool outOfNodes_ = false;
};

}  // namespace

std::int32_t PickByLookAhead(std::uint8_t Player) {
  const std::uint8_t mine = PlayerColours[Player];
  const Tables& tables = BoardTables();

  Deal deal;
  Position root;
  for (int n = 1; n <= 12; ++n) {
    const Board& board = Boards[n];
    const int b = n - 1;
    for (int k = 1; k <= 9; ++k) {
      const Cell& cell = board.Cells[k];
      const auto bit = static_cast<std::uint16_t>(1U << (k - 1));
      if (cell.Number >= 1 && cell.Number <= NumberCount) {
        deal.at[cell.Number][deal.count[cell.Number]++] = Occurrence{static_cast<std::uint8_t>(b), bit};
      }
      if (cell.Fore == mine) {
        root.cells[0][b] |= bit;
      } else if (cell.Fore != pc::Cyan) {
        root.cells[1][b] |= bit;
      }
    }
    if (board.State == StateOpen) {
      root.outcome[b] = Undecided;
      ++root.open;
      root.value += OpenValue(tables, root, b);
    } else if (board.State == StateFull) {
      root.outcome[b] = Full;
    } else {
      const bool ours = board.State == mine;
      root.outcome[b] = ours ? WonBySide0 : WonBySide1;
      ++root.won[ours ? 0 : 1];
      root.value += ours ? BoardValue : -BoardValue;
    }
  }

  // The candidates in a random order, so that numbers that look alike are
  // picked by the random state; then best first as they stand.
  std::array<int, NumberCount> candidates{};
  int count = 0;
  for (int number = 1; number <= NumberCount; ++number) {
    if (!NumberTaken[number]) {
      root.free |= 1U << number;
      candidates[count++] = number;
    }
  }
  if (count == 0) return HighestCall;  // only the call that marks nothing is left
  for (int i = count - 1; i > 0; --i) std::swap(candidates[i], candidates[RandomBelow(i + 1)]);

  Search search(deal);
  std::array<int, NumberCount> estimate{};
  for (int i = 0; i < count; ++i) {
    Position child = root;
    search.Call(child, candidates[i]);
    estimate[i] = Search::Estimate(child);
  }
  std::array<int, NumberCount> order{};
  for (int i = 0; i < count; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.begin() + count, [&](int a, int b) { return estimate[a] > estimate[b]; });

  // Deeper and deeper while the budget lasts; a search the budget cut short
  // is not used, but its best number leads the next.
  int best = candidates[order[0]];
  for (int depth = 2; depth <= count; ++depth) {
    int bestValue = -Infinite;
    int bestIndex = 0;
    for (int i = 0; i < count; ++i) {
      Position child = root;
      search.Call(child, candidates[order[i]]);
      const int value = -search.Value(child, depth - 1, -Infinite, -bestValue);
      if (search.OutOfNodes()) break;
      if (value > bestValue) {
        bestValue = value;
        bestIndex = i;
      }
    }
    if (search.OutOfNodes()) break;
    best = candidates[order[bestIndex]];
    std::rotate(order.begin(), order.begin() + bestIndex, order.begin() + bestIndex + 1);
    if (bestValue >= GameValue || bestValue <= -GameValue) break;  // the end is in sight
  }
  return best;
}
