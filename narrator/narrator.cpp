// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "narrator/narrator.h"

#include <algorithm>
#include <array>
#include <utility>

#include "game/move.h"
#include "narrator/places.h"
#include "narrator/screen.h"
#include "players/names.h"
#include "screen/console.h"

namespace narrator {

namespace {

// The game's conversion of a reply judged by its first ReplyLength characters: its number, if it is one.
std::optional<std::int64_t> NumberOf(const std::string& reply) {
  const ReplyValue value = ConvertReply(reply.substr(0, ReplyLength));
  if (value.Result != 0) return std::nullopt;
  return value.Number;
}

// Why "Dummy!" answered a reply.
std::string DummyReason(const std::string& echo) {
  const std::optional<std::int64_t> number = NumberOf(echo);
  const std::string shown = Trimmed(Utf8(echo.substr(0, ReplyLength)));
  if (!number) return shown.empty() ? "An empty reply is not a number." : shown + " is not a number.";
  if (*number < 1 || *number > HighestCall) {
    return std::to_string(*number) + " is out of range: the numbers are 1 to " + std::to_string(HighestCall) + ".";
  }
  return std::to_string(*number) + " was called already.";
}

// "board 4", "boards 4 and 9", "boards 2, 4 and 9".
std::string BoardsPhrase(const std::vector<int>& boards) {
  if (boards.size() == 1) return "board " + std::to_string(boards[0]);
  std::string text = "boards ";
  for (std::size_t i = 0; i < boards.size(); ++i) {
    if (i > 0) text += i + 1 == boards.size() ? " and " : ", ";
    text += std::to_string(boards[i]);
  }
  return text;
}

// The right edges up to which the name pop-up's and the play-again pop-up's lines are read.
constexpr int NamePopupRight = NamePopup.Right;
constexpr int PlayAgainRight = PlayAgainBottomRight.Column;

}  // namespace

std::string Narrator::NameFieldText(const pc::ScreenSnapshot& screen, int field) {
  const Place at{FirstNameField.column, FirstNameField.row + field};
  return TrimmedRight(Raw(screen, at.row, at.column, at.column + NameLength - 1));
}

std::optional<Narrator::Reply> Narrator::ReplyOf(const pc::ScreenSnapshot& screen) {
  if (!Shows(screen, TurnPromptMark)) return std::nullopt;
  const int row = TurnPromptMark.at.row;
  const int nameColumn = TurnPromptMark.at.column + static_cast<int>(TurnPrompt.size());
  const std::string line = Raw(screen, row, nameColumn);
  const std::size_t question = line.find(NumberQuestion);
  if (question == std::string::npos) return std::nullopt;
  const int start = nameColumn + static_cast<int>(question + NumberQuestion.size());
  Reply reply{line.substr(0, question), {}, start};
  // The echo runs from the question to the cursor, on into the next row when
  // it wrapped; after Enter the cursor stands at the start of the row below it.
  const int cursorRow = screen.cursorRow + 1;
  const int cursorColumn = screen.cursorColumn + 1;
  if (start > pc::ScreenColumns) return reply;
  if (Shows(screen, DummyMark) || cursorRow < row || cursorRow > row + 2) {
    reply.echo = Raw(screen, row, start);
    if (reply.echo.back() != ' ') reply.echo += Raw(screen, row + 1, 1, DummyMark.at.column - 1);
    reply.echo = TrimmedRight(reply.echo);
  } else if (cursorColumn == 1 && cursorRow > row) {
    reply.echo = TrimmedRight(Raw(screen, row, start) + (cursorRow == row + 2 ? Raw(screen, row + 1, 1) : ""));
  } else if (cursorRow == row) {
    reply.echo = Raw(screen, row, start, cursorColumn - 1);
  } else {
    reply.echo = Raw(screen, row, start) + Raw(screen, row + 1, 1, cursorColumn - 1);
  }
  return reply;
}

void Narrator::SayEcho(const std::string& before, const std::string& now) {
  // What changed between the common start and the common end: typed, or erased.
  std::size_t head = 0;
  while (head < before.size() && head < now.size() && before[head] == now[head]) ++head;
  std::size_t tail = 0;
  while (tail < before.size() - head && tail < now.size() - head &&
         before[before.size() - 1 - tail] == now[now.size() - 1 - tail]) {
    ++tail;
  }
  const std::string typed = now.substr(head, now.size() - head - tail);
  const std::string erased = before.substr(head, before.size() - head - tail);
  const auto spoken = [](const std::string& text) { return Trimmed(text).empty() ? "blank" : Utf8(text); };
  if (!erased.empty()) listener_.Say("erased " + spoken(erased));
  if (!typed.empty()) listener_.Say(spoken(typed));
}

void Narrator::SayTurnResult(const FieldView& now) {
  if (!field_) return;
  // The boards each player won this turn, by player number 1..Players.
  std::array<std::vector<int>, Players + 1> won;
  std::vector<int> full;
  for (std::size_t b = 0; b < now.boards.size(); ++b) {
    if (field_->boards[b].state != BoardState::Open) continue;
    if (now.boards[b].state == BoardState::Won)
      won[static_cast<std::size_t>(now.boards[b].winner)].push_back(static_cast<int>(b) + 1);
    if (now.boards[b].state == BoardState::Full) full.push_back(static_cast<int>(b) + 1);
  }
  for (int player = 1; player <= Players; ++player) {
    const std::vector<int>& boards = won[static_cast<std::size_t>(player)];
    if (boards.empty()) continue;
    const auto who = std::find_if(now.players.begin(), now.players.end(),
                                  [player](const PlayerView& p) { return p.player == player; });
    const std::string name = who == now.players.end() ? "Player " + std::to_string(player) : who->name;
    listener_.Say(name + " wins " + BoardsPhrase(boards) + ".");
  }
  if (!full.empty()) {
    std::string phrase = BoardsPhrase(full);
    phrase[0] = 'B';
    listener_.Say(phrase + (full.size() == 1 ? " is" : " are") + " full.");
  }
}

void Narrator::KeyDelivered(pc::Key key, std::uint64_t) {
  shown_.reset();  // the next screen is looked at afresh, whatever the key did
  // Keys typed while the computer thinks are flushed by the next prompt.
  if (!prompt_ || entered_ || called_ || computerPrompt_) return;
  const std::uint8_t ch = key.ch;
  const auto among = [ch](const std::array<std::uint8_t, 2>& keys) { return ch == keys[0] || ch == keys[1]; };
  const std::string before = line_;
  if (ch == LineEndKey) {
    entered_ = true;
  } else if (among(EraseLastKeys)) {
    if (!line_.empty()) line_.pop_back();
  } else if (among(EraseLineKeys)) {
    line_.clear();
  } else if (ch >= ' ' && line_.size() < std::min(LineCapacity, lineRoom_)) {
    line_ += static_cast<char>(ch);
  }
  SayEcho(before, line_);
}

void Narrator::BreakDelivered(std::uint64_t) {
  shown_.reset();
  broken_ = true;
}

void Narrator::Shown(const pc::ScreenSnapshot& screen, bool keyWanted, std::uint64_t) {
  if (shown_ && *shown_ == screen && keyWanted == shownKeyWanted_) return;
  for (int row = 0; row < pc::ScreenRows; ++row) {
    std::string text = RowText(screen, row);
    std::string& before = rows_[static_cast<std::size_t>(row)];
    if (text == before) continue;
    listener_.ShowRow(row, text);
    before = std::move(text);
  }
  fieldChanged_ = false;
  Observe(screen, keyWanted);
  if (fieldChanged_) listener_.ShowField(*field_);
  shown_ = screen;
  shownKeyWanted_ = keyWanted;
}

void Narrator::SayNames(const pc::ScreenSnapshot& screen, bool keyWanted, bool names) {
  if (names && !names_) {
    listener_.Say(TextFrom(screen, NameHeadingMark.at.row, NameHeadingMark.at.column, NamePopupRight) + " " +
                  TextFrom(screen, NameHintMark.at.row, NameHintMark.at.column, NamePopupRight));
    nameField_ = -1;
    confirmed_ = 0;
    newGame_ = true;
  }
  names_ = names;
  if (!names || !keyWanted) return;
  const int field = screen.cursorRow + 1 - FirstNameField.row;
  if (field >= 0 && field < Players) {
    if (field != nameField_) {
      if (field > nameField_ && nameField_ >= 0) {
        const std::string taken = NameFieldText(screen, nameField_);
        if (!taken.empty()) listener_.Say("Player " + std::to_string(nameField_ + 1) + " is " + Spoken(taken));
        confirmed_ = nameField_ + 1;
      }
      listener_.Say("Player " + std::to_string(field + 1));
      nameText_ = NameFieldText(screen, field);
    } else {
      const std::string now = NameFieldText(screen, field);
      SayEcho(nameText_, now);
      nameText_ = now;
    }
  }
  nameField_ = field;
}

void Narrator::SayTurnOver(const pc::ScreenSnapshot& screen) {
  // A new game starts with no field and no calls; otherwise the calls go on
  // with the field, moved rather than copied.
  if (newGame_) field_.reset();
  FieldView now = ReadField(screen);
  if (field_) now.calls = std::move(field_->calls);
  if (newGame_) {
    const std::string computer = SpokenComputer();
    for (const PlayerView& player : now.players) {
      if (player.player <= confirmed_) continue;
      listener_.Say(player.name == computer ? computer + " joins as player " + std::to_string(player.player) + "."
                                            : "Player " + std::to_string(player.player) + " is " + player.name);
      confirmed_ = player.player;
    }
    newGame_ = false;
  }
  SayTurnResult(now);
  fieldChanged_ = fieldChanged_ || !field_ || field_->boards != now.boards || field_->players != now.players;
  field_ = std::move(now);
}

void Narrator::Observe(const pc::ScreenSnapshot& screen, bool keyWanted) {
  const Stop stop = StopOf(screen);
  SayNames(screen, keyWanted, stop == Stop::Names);

  const bool dummy = Shows(screen, DummyMark);
  const std::optional<Reply> reply = stop == Stop::MovePrompt ? ReplyOf(screen) : std::nullopt;
  if (dummy && !dummy_ && reply)
    listener_.Say(std::string(DummyText) + " " + DummyReason(entered_ ? line_ : reply->echo));
  dummy_ = dummy;

  // A new prompt, or the winner line: the turn before it is over.
  const bool newPrompt = reply && !dummy && !prompt_ && reply->echo.empty();
  const bool newWinner = stop == Stop::Winner && !winner_;
  if (newPrompt || newWinner) SayTurnOver(screen);

  if (!reply || dummy) {
    // A rejected reply is followed by the prompt written anew.
    prompt_ = called_ = entered_ = false;
    line_.clear();
  } else if (newPrompt) {
    listener_.Say(std::string(TurnPrompt) + Spoken(reply->name) + TrimmedRight(std::string(NumberQuestion)));
    computerPrompt_ = TrimmedRight(reply->name) == ComputerName;
    prompt_ = true;
    called_ = entered_ = false;
    line_.clear();
    // The echo may run to the end of the row and on up to the last column but one of the next.
    lineRoom_ = static_cast<std::size_t>(2 * pc::ScreenColumns - reply->start);
  } else if (prompt_ && !keyWanted && !called_ && (entered_ || !reply->echo.empty()) && !broken_) {
    // The reply stands and the program has moved on with it: the player's
    // line, or the computer's pick as written.
    const std::string echo = entered_ ? line_ : reply->echo;
    const std::optional<std::int64_t> number = NumberOf(echo);
    const std::string caller = Spoken(reply->name);
    listener_.Say(caller + " calls " + (number ? std::to_string(*number) : Trimmed(Utf8(echo))));
    // The prompt came with a field (SayTurnOver), which holds the calls.
    if (number && field_) {
      field_->calls.push_back({static_cast<int>(*number), caller});
      fieldChanged_ = true;
    }
    called_ = true;
    prompt_ = false;  // the next prompt is a new turn
  }

  if (newWinner) {
    std::string line = TextFrom(screen, WinnerMark.at.row, WinnerMark.at.column);
    const std::string shownComputer = Utf8(ComputerName);
    if (const std::size_t at = line.find(shownComputer); at != std::string::npos) {
      line.replace(at, shownComputer.size(), SpokenComputer());
    }
    listener_.Say(line);
  }
  winner_ = stop == Stop::Winner || (winner_ && stop == Stop::PlayAgain);

  const bool playAgain = stop == Stop::PlayAgain;
  if (playAgain && !playAgain_) {
    listener_.Say(TextFrom(screen, PlayAgainMark.at.row, PlayAgainMark.at.column, PlayAgainRight));
    newGame_ = true;
  }
  playAgain_ = playAgain;
}

}  // namespace narrator
