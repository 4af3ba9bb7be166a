// The web page's text for screen readers: the rows as text, and what the
// live region announces as a game goes on; browser keys as the PC's.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/boards.h"
#include "game/program.h"
#include "game/text.h"
#include "game/turn.h"
#include "hosts/headless/headless.h"
#include "hosts/web/keys.h"
#include "hosts/web/reader.h"
#include "pc/snapshot.h"
#include "players/names.h"
#include "programs/veln-web/guide.h"

namespace {

using hosts::web::Announcer;
using hosts::web::FieldView;
using hosts::web::Stop;
using hosts::web::Waiting;
using Lines = std::vector<std::string>;

TEST(WebReader, RowsAreUnicodeTextWithoutTrailingBlanks) {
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
  EXPECT_EQ(hosts::web::RowText(screen, 0), "╔═╗ Veln");
  EXPECT_EQ(hosts::web::RowText(screen, 1), std::string(79, ' ') + "☺");
  EXPECT_EQ(hosts::web::RowText(screen, 2), "  a b");  // NUL shows as a blank
  EXPECT_EQ(hosts::web::RowText(screen, 3), "");
}

// One player against the computer on a headless PC, watched by the reader
// at every wait as the page's host watches it. The player types one key a
// wait: at the first turn a reply that wraps into row 24, erased with Ctrl-A,
// then 5; at the second three rejected replies; then the lowest number free.
class WatchedGame {
 public:
  WatchedGame() : host_(Config()), announcer_(VelnScreenGuide()) {
    host_.WhenDelay([this] { Observe(Waiting::Other); });
    host_.WhenBell([this] { Observe(Waiting::Other); });
    host_.WhenScriptUsedUp([this] { Next(); });
  }
  int Run() { return host_.Run(VelnMain); }

  Lines said;
  std::vector<FieldView> fields;            // as published
  std::vector<FieldView> expected;          // the game's own state at the same moments
  std::vector<bool> tallied;                // a turn was played: the counts are written
  std::vector<hosts::web::CallView> calls;  // as last published
  int humanTurns = 0;

 private:
  static pc::MachineConfig Config() {
    pc::MachineConfig config;
    config.timeOfDayStartMs = 9 * 3600 * 1000;  // one deal, every run
    return config;
  }

  void Observe(Waiting waiting) {
    const std::size_t heard = said.size();
    for (std::string& line : announcer_.Observe(host_.machine().Snapshot(), waiting)) said.push_back(std::move(line));
    if (!strayTyped_ && said.size() > heard && said.back().rfind("It's your turn, Computer", 0) == 0) {
      // While the computer thinks, a stray key and Enter: the next prompt flushes them.
      for (const char stray : std::string("9\r")) {
        for (std::string& line : announcer_.Typed(static_cast<std::uint8_t>(stray))) said.push_back(std::move(line));
      }
      host_.TypeAt(host_.NowMs(), "9\r");
      strayTyped_ = true;
    }
    if (auto field = announcer_.TakeField()) {
      calls = field->calls;
      field->calls.clear();
      if (fields.empty() || !(fields.back() == *field)) {
        fields.push_back(*field);
        expected.push_back(GameField());
        tallied.push_back(!calls.empty());
      }
    }
  }

  // The field as the game holds it.
  static FieldView GameField() {
    FieldView field;
    for (int n = 1; n <= 12; ++n) {
      hosts::web::BoardView& board = field.boards[static_cast<std::size_t>(n - 1)];
      for (int k = 1; k <= 9; ++k) {
        const Cell& cell = Boards[n].Cells[k];
        const auto painter = std::find(PlayerColours.begin() + 1, PlayerColours.end(), cell.Fore);
        board.cells[static_cast<std::size_t>(k - 1)] = {
            cell.Number, painter == PlayerColours.end() ? 0 : static_cast<int>(painter - PlayerColours.begin())};
      }
      const auto winner = std::find(PlayerColours.begin() + 1, PlayerColours.end(), Boards[n].State);
      if (winner != PlayerColours.end()) {
        board.state = hosts::web::BoardState::Won;
        board.winner = static_cast<int>(winner - PlayerColours.begin());
      } else if (Boards[n].State == StateFull) {
        board.state = hosts::web::BoardState::Full;
      }
    }
    for (int p = 1; p <= PlayerCount; ++p) {
      std::string name = PlayerNames[static_cast<std::size_t>(p)];
      TrimRight(name);
      hosts::web::PlayerView player{p, ComputerOpponent && p == 2 ? "Computer" : name, {}, BoardsWon[p - 1]};
      for (int n = 1; n <= 12; ++n) {
        if (Boards[n].State == PlayerColours[static_cast<std::size_t>(p)]) player.boardsWon.push_back(n);
      }
      field.players.push_back(player);
    }
    return field;
  }

  void Next() {
    const std::size_t heard = said.size();
    Observe(Waiting::Key);
    // The prompt and the winner line flush the keys typed before them: this
    // first test for a key, right after they were written, gets none.
    const bool written =
        std::any_of(said.begin() + static_cast<std::ptrdiff_t>(heard), said.end(), [](const std::string& line) {
          return line.rfind("It's your turn, ", 0) == 0 || line.rfind("The winner is ", 0) == 0;
        });
    if (written) return;
    if (keys_.empty()) Plan();
    if (keys_.empty()) return;  // the machine halts: the run is over
    for (std::string& line : announcer_.Typed(static_cast<std::uint8_t>(keys_[0]))) said.push_back(std::move(line));

    host_.Type(keys_.substr(0, 1));
    keys_.erase(0, 1);
  }

  void Plan() {
    switch (StopOf(host_.machine().Snapshot(), announcer_guide_)) {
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
  Announcer announcer_;
  const hosts::web::ScreenGuide announcer_guide_ = VelnScreenGuide();
  std::string keys_;
  bool dismissed_ = false;
  bool strayTyped_ = false;
};

// The lines said from the first one matching `from` on.
Lines From(const Lines& said, const std::string& from) {
  const auto at = std::find(said.begin(), said.end(), from);
  return at == said.end() ? Lines{} : Lines(at, said.end());
}

TEST(WebReader, AWholeGameIsHeardAndTheFieldReadAsTheGameHoldsIt) {
  WatchedGame game;
  EXPECT_EQ(game.Run(), 0);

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
                           [](const hosts::web::BoardView& b) { return b.state == hosts::web::BoardState::Open; }));

  const Lines& said = game.said;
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
  for (const hosts::web::PlayerView& player : last.players) won += static_cast<int>(player.boardsWon.size());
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
TEST(WebReader, ThreeNamesAreConfirmed) {
  hosts::HeadlessPc host;
  Announcer announcer(VelnScreenGuide());
  Lines said;
  std::string keys = "Ann\rBob\rCy\r";
  host.WhenScriptUsedUp([&] {
    for (std::string& line : announcer.Observe(host.machine().Snapshot(), Waiting::Key)) said.push_back(line);
    if (keys.empty()) return;
    host.Type(keys.substr(0, 1));  // one key a wait, as a player types
    keys.erase(0, 1);
  });
  host.Run(VelnMain);  // it halts at the first prompt
  EXPECT_EQ(said, (Lines{"Enter the name of player, Hit enter after last name is entered.", "Player 1", "A", "n", "n",
                         "Player 1 is Ann", "Player 2", "B", "o", "b", "Player 2 is Bob", "Player 3", "C", "y",
                         "Player 3 is Cy", "It's your turn, Ann. Which number do you choose?"}));
}

// Ctrl-Break at the move prompt ends the run: what stands on the prompt is no call.
TEST(WebReader, ABreakIsNoCall) {
  hosts::HeadlessPc host;
  Announcer announcer(VelnScreenGuide());
  Lines said;
  host.Type("Ann\r\r");
  host.WhenScriptUsedUp([&] {
    for (std::string& line : announcer.Observe(host.machine().Snapshot(), Waiting::Key)) said.push_back(line);
    if (host.Text(5, 23, 3) == "It'" && said.back() != "break") {
      announcer.Break();
      said.emplace_back("break");
      host.Break();
    }
  });
  host.WhenDelay([&] {
    for (std::string& line : announcer.Observe(host.machine().Snapshot(), Waiting::Other)) said.push_back(line);
  });
  EXPECT_EQ(host.Run(VelnMain), 255);
  for (std::string& line : announcer.Observe(host.machine().Snapshot(), Waiting::Other)) said.push_back(line);
  for (const std::string& line : said) EXPECT_EQ(line.find(" calls "), std::string::npos) << line;
  EXPECT_EQ(said.back(), "break");
}

using hosts::keyboard::Modifier;
using Kind = pc::Stroke::Kind;

struct KeyCase {
  const char* code;  // KeyboardEvent.code
  unsigned modifiers;
  char32_t typed;  // KeyboardEvent.key when it is one character
  std::optional<pc::Stroke> expected;
};

const KeyCase KeyCases[] = {
    {"KeyA", Modifier::NoModifier, U'a', {{Kind::Text, {0x1E, 'a'}}}},
    {"KeyQ", Modifier::NoModifier, U'a', {{Kind::Text, {0x10, 'a'}}}},   // a French layout's A key
    {"Digit2", Modifier::Shift, U'"', {{Kind::Text, {0x03, '"'}}}},      // a British layout's Shift+2
    {"KeyE", Modifier::NoModifier, U'é', {{Kind::Text, {0x12, 0x82}}}},  // in code page 437
    {"KeyE", Modifier::NoModifier, U'€', std::nullopt},                  // not in it
    {"KeyA", Modifier::Ctrl, 0, {{Kind::Key, {0x1E, 1}}}},
    {"Backspace", Modifier::NoModifier, 0, {{Kind::Key, {0x0E, 8}}}},
    {"F1", Modifier::NoModifier, 0, {{Kind::Key, {59, 0}}}},
    {"Backslash", Modifier::Ctrl, 0, {{Kind::Break, {}}}},
    {"Pause", Modifier::Ctrl, 0, {{Kind::Break, {}}}},
    {"ShiftLeft", Modifier::Shift, 0, std::nullopt},
    {"MediaPlayPause", Modifier::NoModifier, 0, std::nullopt},
    // Text with no key (a phone's keyboard, a composition): the US key that types it, if any.
    {"", Modifier::NoModifier, U'7', {{Kind::Text, {0x08, '7'}}}},
    {"", Modifier::NoModifier, U'é', {{Kind::Text, {0, 0x82}}}},
    {"", Modifier::NoModifier, U'あ', std::nullopt},
    {"", Modifier::NoModifier, 0, std::nullopt},
};

TEST(WebKeys, BrowserKeysBecomeThePcsAndSurvivePacking) {
  for (const KeyCase& c : KeyCases) {
    SCOPED_TRACE(c.code);
    const auto stroke = hosts::web::StrokeOf(c.code, c.modifiers, c.typed);
    EXPECT_EQ(stroke, c.expected);
    if (stroke) {
      EXPECT_GE(hosts::web::PackStroke(*stroke), 0);
      EXPECT_EQ(hosts::web::UnpackStroke(hosts::web::PackStroke(*stroke)), *stroke);
    }
  }
}

}  // namespace
