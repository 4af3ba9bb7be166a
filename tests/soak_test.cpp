// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// A long run of whole games through the program's entry with random
// keystrokes, garbage included, checking after every turn that the boards,
// the calls and what the screen shows agree.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <random>
#include <string>

#include "game/boards.h"
#include "game/move.h"
#include "game/program.h"
#include "game/turn.h"
#include "hosts/headless/headless.h"
#include "hosts/keyboard/keytable.h"
#include "narrator/screen.h"
#include "pc/keys.h"
#include "pc/machine.h"
#include "players/names.h"

namespace {

using narrator::Stop;

// Three runs of 334 make 1002 games, just over the 1000 the test asks for; 333 would give only
// 999.
constexpr int GamesPerRun = 334;  // three runs, one, two and three players: over 1000 games

class Soak {
 public:
  // What players run: the shipped configuration, no event log.
  Soak(int players, std::uint32_t seed)
      : random_(seed), pc_(pc::ShippedConfig(), hosts::HeadlessPc::Recording::Nothing) {
    for (int player = 1; player <= players; ++player) pc_.Type("Player " + std::to_string(player) + "\r");
    if (players < 3) pc_.Type("\r");
    pc_.WhenScriptUsedUp([this] { Next(); });
  }

  int Run() { return pc_.Run(VelnMain); }
  int games() const { return games_; }
  int turns() const { return totalTurns_; }
  std::size_t memoryAtGame10 = 0;
  std::size_t memoryAtEnd = 0;

 private:
  // Gives 0 to n - 1; n must not be 0. The draws come from a fixed seed, so the order of the calls
  // decides what a run types.
  std::uint32_t Below(std::uint32_t n) { return random_() % n; }

  // The program waits for a key: what it waits at says what to type.
  void Next() {
    const Stop stop = narrator::StopOf(pc_.machine().Snapshot());
    if (stop == Stop::PlayAgain) {
      winnerDismissed_ = false;
      ++games_;
      if (games_ == 10) memoryAtGame10 = mallinfo2().uordblks;
      if (games_ == GamesPerRun) {
        memoryAtEnd = mallinfo2().uordblks;
        pc_.Type(Below(2) ? "n" : "N");
        return;
      }
      pc::Key key = RandomKey();
      while (key.ch == 'n' || key.ch == 'N') key = RandomKey();
      pc_.Press(key);
    } else if (stop == Stop::Winner) {
      // One key dismisses the result; the key test after it finds nothing.
      if (!winnerDismissed_) pc_.Press(RandomKey());
      winnerDismissed_ = true;
    } else if (stop == Stop::MovePrompt) {
      AtMovePrompt();
    } else {
      std::string screen;
      for (int row = 1; row <= 25; ++row) screen += pc_.Row(row) + "\n";
      ADD_FAILURE() << "waiting at an unknown place:\n" << screen;
    }
  }

  void AtMovePrompt() {
    // The name stands right behind the prompt text and is read at its full field width, so it may
    // carry padding. That is why names are matched by prefix, with rfind at position 0.
    const std::string name =
        pc_.Text(PromptPosition.Column + static_cast<int>(TurnPrompt.size()), PromptPosition.Row, NameLength);
    int taken = 0;
    for (int number = 1; number <= 27; ++number) taken += NumberTaken[number];
    if (taken == 0 && name.rfind("Player 1", 0) == 0) {  // a new game
      turnsThisGame_ = 0;
      decidedBefore_ = 0;
      lastPrompt_.clear();
    } else if (name != lastPrompt_) {
      // A refused reply brings the same name back and counts as no turn. This relies on two turns
      // in a row never belonging to the same name.
      ++turnsThisGame_;  // the prompt moved on to the next player: one turn was played
      ++totalTurns_;
    }
    lastPrompt_ = name;
    CheckInvariants(taken);
    if (name.rfind(ComputerName, 0) == 0) return;  // the computer needs no keys
    TypeReply();
  }

  void CheckInvariants(int taken) {
    EXPECT_EQ(taken, turnsThisGame_) << "one number is taken per turn";
    EXPECT_EQ(pc::Internals(pc_.machine()).heapTop, 0u) << "no pop-up block is left in the heap";
    int decided = 0;
    std::array<int, 4> won{};
    for (int n = 1; n <= 12; ++n) {
      const Board& board = Boards[n];
      if (board.State != StateOpen) ++decided;
      // States 1, 4 and 2 count in slots 0, 1 and 2, the order of WinnerRows and BoardsWon; any
      // other decided state counts in slot 3. An open board also picks slot 3 but adds 0 to it.
      won[board.State == 1 ? 0 : board.State == 4 ? 1 : board.State == 2 ? 2 : 3] += board.State != StateOpen;
      for (int k = 1; k <= 9; ++k) {
        const Cell& cell = board.Cells[k];
        const bool painted = cell.Fore != 3;
        if (painted) {
          EXPECT_TRUE(NumberTaken[cell.Number]) << "board " << n << " shows an uncalled number painted";
        }
        // Only open boards are held to this direction: a decided board may contain called numbers
        // that are not painted.
        if (board.State == StateOpen && NumberTaken[cell.Number]) {
          EXPECT_TRUE(painted) << "open board " << n << " holds a called number unpainted";
        }
      }
      // Board n's place in the won lists, one row per colour.
      const std::string digits = std::to_string(n);
      // A won board's number must stand on its owner's row and be absent from the others; an open
      // board's number must be on none. Board 7 compares one character, board 12 two.
      for (const ColourRow& owner : WinnerRows) {
        const std::string shown = pc_.Text(WonListColumn(n), owner.Row, static_cast<int>(digits.size()));
        EXPECT_EQ(shown == digits, board.State == owner.Colour) << "board " << n << " on row " << owner.Row;
      }
    }
    EXPECT_GE(decided, decidedBefore_) << "a decided board never opens again";
    decidedBefore_ = decided;
    if (turnsThisGame_ > 0) {
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(BoardsWon[static_cast<std::size_t>(i)], won[static_cast<std::size_t>(i)]);
        // The count is right-aligned in two columns: 7 is shown as " 7", 10 as "10".
        const std::string count =
            (won[static_cast<std::size_t>(i)] < 10 ? " " : "") + std::to_string(won[static_cast<std::size_t>(i)]);
        const int row = WinnerRows[static_cast<std::size_t>(i)].Row;
        EXPECT_EQ(pc_.Text(TotalColumn, row, TotalWidth), count) << "the count on row " << row;
      }
      EXPECT_EQ(BoardsWon[3], won[3]);
    }
    EXPECT_LT(decided, 12) << "no prompt once every board is decided";
  }

  // Mostly a number nobody called, sometimes a bad one, sometimes garbage.
  void TypeReply() {
    const std::uint32_t kind = Below(10);
    if (kind < 7) {
      // This loop ends only because a number is still free whenever a prompt is shown.
      int number = static_cast<int>(Below(27)) + 1;
      while (NumberTaken[number]) number = static_cast<int>(Below(27)) + 1;
      pc_.Type(std::to_string(number));
    } else if (kind < 9) {
      // Gives -10 to 49, so some of these are still good numbers. The cast comes before the
      // subtraction, or 0 - 10 would wrap around as unsigned.
      pc_.Type(std::to_string(static_cast<int>(Below(60)) - 10));
    } else {
      // The length, 0 to 29 keys, is drawn once, and the keys may include an Enter of their own.
      for (std::uint32_t i = Below(30); i > 0; --i) pc_.Press(RandomKey());
    }
    pc_.Type("\r");
  }

  pc::Key RandomKey() {
    switch (Below(4)) {
      case 0: return pc::ExtendedKey(static_cast<std::uint8_t>(Below(256)));
      case 1: return hosts::keyboard::KeyOf(static_cast<std::uint8_t>(Below(32)));
      default: return pc::Key{static_cast<std::uint8_t>(Below(256)), static_cast<std::uint8_t>(Below(256))};
    }
  }

  std::mt19937 random_;
  hosts::HeadlessPc pc_;
  int games_ = 0;
  int turnsThisGame_ = 0;
  int totalTurns_ = 0;
  int decidedBefore_ = 0;
  std::string lastPrompt_;
  bool winnerDismissed_ = false;
};

TEST(Soak, OverAThousandGamesWithRandomKeys) {
  int games = 0;
  for (int players = 1; players <= 3; ++players) {
    Soak soak(players, static_cast<std::uint32_t>(2026 + players));
    EXPECT_EQ(soak.Run(), 0) << players << " players";
    EXPECT_EQ(soak.games(), GamesPerRun);
    EXPECT_GT(soak.turns(), GamesPerRun * 10);
    // Allows 64 KB of growth between game 10 and the last game, both measured while the Soak is
    // alive.
    EXPECT_LT(soak.memoryAtEnd, soak.memoryAtGame10 + 64 * 1024) << "memory stays flat";
    games += soak.games();
    if (HasFailure()) break;
  }
  EXPECT_GE(games, 1000);
}

}  // namespace
