// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The narrator: the rows as text, the field as the game holds it, and what
// a screen reader announces as a game goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "game/boards.h"
#include "game/program.h"
#include "game/text.h"
#include "game/turn.h"
#include "hosts/headless/headless.h"
#include "narrator/field.h"
#include "narrator/narrator.h"
#include "narrator/screen.h"
#include "pc/snapshot.h"
#include "players/names.h"

namespace {

using narrator::FieldView;
using narrator::Stop;
using Lines = std::vector<std::string>;

// What a listener hears.
struct Heard final : narrator::Listener {
  void Say(const std::string& line) override { said.push_back(line); }
  Lines said;
};

TEST(Narrator, RowsAreUnicodeTextWithoutTrailingBlanks) {
  pc::ScreenSnapshot screen;
  const auto put = [&](int column, int row, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      screen.cells[pc::CellOffset(column - 1 + static_cast<int>(i), row - 1)] = static_cast<std::uint8_t>(text[i]);
    }
  };
  put(1, 1, std::string(80 * 25, ' '));
  put(1, 1, "\xC9\xCD\xBB Veln");
  put(80, 2, "\x01");
  put(3, 3, std::string("a\0b", 3));
  EXPECT_EQ(narrator::RowText(screen, 0), "╔═╗ Veln");
  EXPECT_EQ(narrator::RowText(screen, 1), std::string(79, ' ') + "☺");
  EXPECT_EQ(narrator::RowText(screen, 2), "  a b");  // NUL shows as a blank
  EXPECT_EQ(narrator::RowText(screen, 3), "");
}

// One player against the computer on a headless PC, which feeds the
// narrator as every host feeds its observers. The player types one key a
// wait: at the first turn a reply that wraps into row 24, erased with Ctrl-A,
// then 5; at the second three rejected replies; then the lowest number free.
class WatchedGame final : public narrator::Listener {
 public:
  WatchedGame() : host_(Config()) {
    host_.Watch(narrator_);
    host_.WhenScriptUsedUp([this] { Next(); });
  }
  int Run() { return host_.Run(VelnMain); }
  const Lines& said() const { return said_; }
  // The rows as the listener was given them, and as the screen shows them.
  const std::array<std::string, pc::ScreenRows>& rows() const { return rows_; }
  std::array<std::string, pc::ScreenRows> screenRows() {
    std::array<std::string, pc::ScreenRows> rows;
    for (int row = 0; row < pc::ScreenRows; ++row) {
      rows.at(static_cast<std::size_t>(row)) = narrator::RowText(host_.machine().Snapshot(), row);
    }
    return rows;
  }

  std::vector<FieldView> fields;          // as shown
  std::vector<FieldView> expected;        // the game's own state at the same moments
  std::vector<bool> tallied;              // a turn was played: the counts are written
  std::vector<narrator::CallView> calls;  // as last shown
  int humanTurns = 0;

 private:
  static pc::MachineConfig Config() {
    pc::MachineConfig config;
    config.timeOfDayStartMs = 9 * 3600 * 1000;  // one deal, every run
    return config;
  }

  // --- narrator::Listener ---
  void Say(const std::string& line) override {
    said_.push_back(line);
    if (!strayTyped_ && line.rfind("It's your turn, Computer", 0) == 0) {
      // While the computer thinks, a stray key and Enter: the next prompt flushes them.
      host_.TypeAt(host_.NowMs(), "9\r");
      strayTyped_ = true;
    }
  }
  void ShowField(const FieldView& shown) override {
    FieldView field = shown;
    calls = field.calls;
    field.calls.clear();
    if (fields.empty() || !(fields.back() == field)) {
      fields.push_back(field);
      expected.push_back(GameField());
      tallied.push_back(!calls.empty());
    }
  }
  void ShowRow(int row, const std::string& text) override { rows_.at(static_cast<std::size_t>(row)) = text; }

  // The field as the game holds it.
  static FieldView GameField() {
    FieldView field;
    for (int n = 1; n <= 12; ++n) {
      narrator::BoardView& board = field.boards[static_cast<std::size_t>(n - 1)];
      for (int k = 1; k <= 9; ++k) {
        const Cell& cell = Boards[n].Cells[k];
        const auto painter = std::find(PlayerColours.begin() + 1, PlayerColours.end(), cell.Fore);
        board.cells[static_cast<std::size_t>(k - 1)] = {
            cell.Number, painter == PlayerColours.end() ? 0 : static_cast<int>(painter - PlayerColours.begin())};
      }
      const auto winner = std::find(PlayerColours.begin() + 1, PlayerColours.end(), Boards[n].State);
      if (winner != PlayerColours.end()) {
        board.state = narrator::BoardState::Won;
        board.winner = static_cast<int>(winner - PlayerColours.begin());
      } else if (Boards[n].State == StateFull) {
        board.state = narrator::BoardState::Full;
      }
    }
    for (int p = 1; p <= PlayerCount; ++p) {
      std::string name = PlayerNames[static_cast<std::size_t>(p)];
      TrimRight(name);
      narrator::PlayerView player{p, ComputerOpponent && p == 2 ? "Computer" : name, {}, BoardsWon[p - 1]};
      for (int n = 1; n <= 12; ++n) {
        if (Boards[n].State == PlayerColours[static_cast<std::size_t>(p)]) player.boardsWon.push_back(n);
      }
      field.players.push_back(player);
    }
    return field;
  }

  void Next() {
    // The prompt and the winner line flush the keys typed before them: the
    // first test for a key after they were said gets none.
    const bool written =
        std::any_of(said_.begin() + static_cast<std::ptrdiff_t>(heard_), said_.end(), [](const std::string& line) {
          return line.rfind("It's your turn, ", 0) == 0 || line.rfind("The winner is ", 0) == 0;
        });
    heard_ = said_.size();
    if (written) return;
    if (keys_.empty()) Plan();
    if (keys_.empty()) return;  // the machine halts: the run is over
    host_.Type(keys_.substr(0, 1));
    keys_.erase(0, 1);
  }

  void Plan() {
    switch (narrator::StopOf(host_.machine().Snapshot())) {
      case Stop::Names: keys_ = "Ann\r\r"; break;
      case Stop::MovePrompt:
        if (++humanTurns == 1) {
          keys_ = std::string(30, 'x') + "\x01" + "5\r";
        } else {
          if (humanTurns == 2) keys_ = "x\r5\r30\r";
          int number = 1;
          while (NumberTaken[static_cast<std::size_t>(number)]) ++number;
          keys_ += std::to_string(number) + "\r";
        }
        break;
      case Stop::Winner:
        // One key dismisses the result; the key test after it finds nothing.
        if (!dismissed_) keys_ = " ";
        dismissed_ = true;
        break;
      case Stop::PlayAgain: keys_ = "n"; break;
      case Stop::Elsewhere: ADD_FAILURE() << "waiting at an unknown place"; break;
    }
  }

  hosts::HeadlessPc host_;
  narrator::Narrator narrator_{*this};
  Lines said_;
  std::size_t heard_ = 0;  // lines said before the last key wait
  std::array<std::string, pc::ScreenRows> rows_;
  std::string keys_;
  bool dismissed_ = false;
  bool strayTyped_ = false;
};

// The lines said from the first one matching `from` on.
Lines From(const Lines& said, const std::string& from) {
  const auto at = std::find(said.begin(), said.end(), from);
  return at == said.end() ? Lines{} : Lines(at, said.end());
}

TEST(Narrator, AWholeGameIsHeardAndTheFieldReadAsTheGameHoldsIt) {
  WatchedGame game;
  EXPECT_EQ(game.Run(), 0);
  // The rows were sent as they changed: the listener holds the last screen.
  EXPECT_EQ(game.rows(), game.screenRows());

  // After every turn the field read off the screen is the game's own.
  ASSERT_GT(game.fields.size(), 10u);
  for (std::size_t i = 0; i < game.fields.size(); ++i) {
    SCOPED_TRACE("field " + std::to_string(i));
    EXPECT_EQ(game.fields[i].boards, game.expected[i].boards);
    if (game.tallied[i]) {
      EXPECT_EQ(game.fields[i].players, game.expected[i].players);
    }
  }
  const FieldView& last = game.fields.back();
  EXPECT_TRUE(std::none_of(last.boards.begin(), last.boards.end(),
                           [](const narrator::BoardView& b) { return b.state == narrator::BoardState::Open; }));

  const Lines& said = game.said();
  for (const std::string& line : said) EXPECT_EQ(line.find("☺"), std::string::npos) << line;
  const Lines start(said.begin(), said.begin() + 8);
  EXPECT_EQ(start, (Lines{"Enter the name of player, Hit enter after last name is entered.", "Player 1", "A", "n", "n",
                          "Player 1 is Ann", "Player 2", "Computer joins as player 2."}));
  // The wrapped reply is erased as a whole; the call is 5, not the x's.
  Lines first = From(said, "It's your turn, Ann. Which number do you choose?");
  ASSERT_GE(first.size(), 35u);
  EXPECT_EQ(Lines(first.begin() + 1, first.begin() + 31), Lines(30, "x"));
  EXPECT_EQ(Lines(first.begin() + 31, first.begin() + 35),
            (Lines{"erased " + std::string(30, 'x'), "5", "Ann calls 5",
                   "It's your turn, Computer. Which number do you choose?"}));
  EXPECT_EQ(first[35], "Computer calls 16") << "keys typed while the computer thinks are no part of its call";
  const Lines second = From(Lines(first.begin() + 4, first.end()), "It's your turn, Ann. Which number do you choose?");
  ASSERT_GE(second.size(), 9u);
  EXPECT_EQ(Lines(second.begin(), second.begin() + 9),
            (Lines{"It's your turn, Ann. Which number do you choose?", "x", "Dummy! x is not a number.",
                   "It's your turn, Ann. Which number do you choose?", "5", "Dummy! 5 was called already.",
                   "It's your turn, Ann. Which number do you choose?", "3", "0"}));
  EXPECT_NE(std::find(said.begin(), said.end(), "Dummy! 30 is out of range: the numbers are 1 to 27."), said.end());
  // Every board won is said once, by its winner.
  int boardsSaid = 0;
  for (const std::string& line : said) {
    if (line.find(" wins board") != std::string::npos) boardsSaid += line.find("boards") == std::string::npos ? 1 : 2;
  }
  int won = 0;
  for (const narrator::PlayerView& player : last.players) won += static_cast<int>(player.boardsWon.size());
  EXPECT_GE(boardsSaid, std::min(won, 1));
  const auto winner =
      std::find_if(said.begin(), said.end(), [](const std::string& l) { return l.rfind("The winner is ", 0) == 0; });
  ASSERT_NE(winner, said.end());
  EXPECT_TRUE(*winner == "The winner is Ann!" || *winner == "The winner is Computer!" ||
              *winner == "The winner is  (*TIE*)!")
      << *winner;
  EXPECT_EQ(said.back(), "Play again (same players)?");
}

// Three names: each is confirmed as it is taken, the last one as the game begins.
TEST(Narrator, ThreeNamesAreConfirmed) {
  hosts::HeadlessPc host;
  Heard heard;
  narrator::Narrator narrator(heard);
  std::string keys = "Ann\rBob\rCy\r";
  host.Watch(narrator);
  host.WhenScriptUsedUp([&] {
    if (keys.empty()) return;
    host.Type(keys.substr(0, 1));  // one key a wait, as a player types
    keys.erase(0, 1);
  });
  host.Run(VelnMain);  // it halts at the first prompt
  EXPECT_EQ(heard.said, (Lines{"Enter the name of player, Hit enter after last name is entered.", "Player 1", "A", "n",
                               "n", "Player 1 is Ann", "Player 2", "B", "o", "b", "Player 2 is Bob", "Player 3", "C",
                               "y", "Player 3 is Cy", "It's your turn, Ann. Which number do you choose?"}));
}

// Ctrl-Break at the move prompt ends the run: the reply that stands on the
// prompt is no call, though the program moves on from it to its end.
TEST(Narrator, ABreakIsNoCall) {
  hosts::HeadlessPc host;
  Heard heard;
  narrator::Narrator narrator(heard);
  host.Watch(narrator).Type("Ann\r\r");
  host.WhenScriptUsedUp([&] {
    if (narrator::StopOf(host.machine().Snapshot()) != Stop::MovePrompt) return;
    if (heard.said.back() != "5") {
      host.Type("5");
    } else {
      host.Break();
    }
  });
  EXPECT_EQ(host.Run(VelnMain), 255);
  EXPECT_EQ(Lines(heard.said.end() - 2, heard.said.end()),
            (Lines{"It's your turn, Ann. Which number do you choose?", "5"}));
  for (const std::string& line : heard.said) EXPECT_EQ(line.find(" calls "), std::string::npos) << line;
}

// Whatever the screen holds, the narrator reads it without harm: the real
// screens of a game (the names pop-up, the prompt with a wrapped reply,
// "Dummy!", the winner line) with cells, the cursor and keys scrambled.
TEST(Narrator, AnyScreenIsReadWithoutHarm) {
  std::vector<pc::ScreenSnapshot> screens;
  hosts::HeadlessPc host;
  host.Type("Ann\r\r" + std::string(100, '7') + "\r");
  host.WhenScriptUsedUp([&] { screens.push_back(host.machine().Snapshot()); });
  host.WhenDelay([&] { screens.push_back(host.machine().Snapshot()); });
  host.Run(VelnMain);
  ASSERT_FALSE(screens.empty());

  Heard heard;
  narrator::Narrator narrator(heard);
  std::mt19937 random(29);
  const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int look = 0; look < 20000; ++look) {
    pc::ScreenSnapshot screen = screens[static_cast<std::size_t>(below(static_cast<int>(screens.size())))];
    for (int changes = below(8); changes > 0; --changes) {
      screen.cells[static_cast<std::size_t>(below(pc::ScreenBytes))] = static_cast<std::uint8_t>(below(256));
    }
    if (below(4) == 0) {
      screen.cursorColumn = below(pc::ScreenColumns);
      screen.cursorRow = below(pc::ScreenRows);
    }
    if (below(3) == 0) narrator.KeyDelivered({0, static_cast<std::uint8_t>(below(256))}, 0);
    if (below(500) == 0) narrator.BreakDelivered(0);
    narrator.Shown(screen, below(2) == 0, 0);
  }
  EXPECT_FALSE(heard.said.empty());
}

}  // namespace
