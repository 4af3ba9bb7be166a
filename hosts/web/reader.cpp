/*
 * Turns snapshots of the game's text screen into forms for a reader who cannot see it: rows of
 * text, the playing field as JSON, and sentences to speak. The free functions work from one
 * snapshot and a ScreenGuide, which says where things stand; Announcer also remembers what it saw
 * before and speaks of the changes. Observe therefore needs the snapshots in the order they were
 * shown, with Typed told of the keys in between, and TakeField then hands over a changed field.
 * Text is cut and compared in code page 437, one byte to a column, and becomes UTF-8 when it is to
 * be spoken or shown. Places in the guide count from 1, those in a snapshot from 0.
 */
#include "hosts/web/reader.h"

#include <algorithm>
#include <map>
#include <utility>

#include "hosts/text/codepage437.h"
#include "hosts/text/utf8.h"

namespace hosts::web {

namespace {

// One screen character can become several bytes here, so anything measured in columns has to be
// cut out before this call.
std::string Utf8(std::string_view cp437) {
  std::string text;
  for (const char c : cp437) {
    const auto code = static_cast<std::uint8_t>(c);
    utf8::Append(text, UnicodeOfCp437(code));  // 0 shows as a blank too
  }
  return text;
}

std::string TrimmedRight(std::string text) {
  const std::size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

std::string Trimmed(std::string text) {
  text = TrimmedRight(std::move(text));
  const std::size_t start = text.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : text.substr(start);
}

// The screen's characters as stored (code page 437) from 1-based column
// first to last on 1-based row; NUL reads as a blank.
std::string Raw(const pc::ScreenSnapshot& screen, int row, int first, int last = pc::ScreenColumns) {
  std::string text;
  for (int column = std::max(first, 1); column <= std::min(last, pc::ScreenColumns); ++column) {
    const std::uint8_t code = screen.CharAt(column - 1, row - 1);
    text += static_cast<char>(code == 0 ? ' ' : code);
  }
  return text;
}

// Compares exactly as many columns as the mark has characters. Raw clips at the screen's edge, so
// a mark that would run past it comes back shorter and does not match.
bool Shows(const pc::ScreenSnapshot& screen, const Mark& mark) {
  return Raw(screen, mark.at.row, mark.at.column, mark.at.column + static_cast<int>(mark.text.size()) - 1) == mark.text;
}

// The row's text from 1-based column first to last, UTF-8, without its blanks at either end.
std::string TextFrom(const pc::ScreenSnapshot& screen, int row, int first, int last = pc::ScreenColumns) {
  return Trimmed(Utf8(Raw(screen, row, first, last)));
}

// Reads a right-aligned number: " 12" gives 12, while "12 " gives nothing, because a blank is
// skipped only before the first digit. A field of blanks gives nothing too, which the callers turn
// into 0.
std::optional<int> NumberIn(std::string_view text) {
  int value = 0;
  bool digits = false;
  for (const char c : text) {
    if (c == ' ' && !digits) continue;
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    digits = true;
  }
  return digits ? std::optional<int>(value) : std::nullopt;
}

void Escape(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    // The cast keeps the bytes of UTF-8 characters: where char is signed they are negative and
    // would be dropped as control characters.
    if (static_cast<unsigned char>(c) < 0x20) continue;  // the screen's texts hold no control characters
    out += c;
  }
  out += '"';
}

std::string ListOf(const std::vector<int>& numbers) {
  std::string text;
  for (const int n : numbers) text += (text.empty() ? "" : ", ") + std::to_string(n);
  return text;
}

// "board 4", "boards 4 and 9", "boards 2, 4 and 9".
std::string BoardsPhrase(const std::vector<int>& boards) {
  if (boards.size() == 1) return "board " + std::to_string(boards[0]);
  std::string text = "boards ";
  // Callers pass at least one board; an empty list would leave the bare word "boards".
  for (std::size_t i = 0; i < boards.size(); ++i) {
    if (i > 0) text += i + 1 == boards.size() ? " and " : ", ";
    text += std::to_string(boards[i]);
  }
  return text;
}

}  // namespace

// Here row counts from 0, unlike in the helpers above. Blanks at the left stay, so the text keeps
// its columns.
std::string RowText(const pc::ScreenSnapshot& screen, int row) { return TrimmedRight(Utf8(Raw(screen, row + 1, 1))); }

// The first mark found decides, so the order matters when marks of several stops stand on the
// screen together: the name heading outranks the rest, and the turn prompt comes last.
Stop StopOf(const pc::ScreenSnapshot& screen, const ScreenGuide& guide) {
  if (Shows(screen, guide.nameHeading)) return Stop::Names;
  if (Shows(screen, guide.playAgain)) return Stop::PlayAgain;
  if (Shows(screen, guide.winner)) return Stop::Winner;
  if (Shows(screen, guide.turnPrompt)) return Stop::MovePrompt;
  return Stop::Elsewhere;
}

FieldView ReadField(const pc::ScreenSnapshot& screen, const ScreenGuide& guide) {
  FieldView field;
  // The player whose colour a cell has, from 1, or 0 for none. If 4 is the second of
  // playerColours, attribute 0x74 has a background (0x70) and foreground 4, so the painter is 2. A
  // foreground outside the list also gives 0.
  const auto painterOf = [&](std::uint8_t attr) {
    if ((attr & 0x70) == 0) return 0;  // unpainted cells stand on black
    const auto colour = std::find(guide.playerColours.begin(), guide.playerColours.end(), attr & 0x0F);
    return colour == guide.playerColours.end() ? 0 : static_cast<int>(colour - guide.playerColours.begin()) + 1;
  };
  for (std::size_t b = 0; b < field.boards.size(); ++b) {
    BoardView& board = field.boards[b];
    const Place origin = guide.boardOrigins[b];
    bool allPainted = true;
    for (int k = 0; k < 9; ++k) {
      // The nine cells run row by row: k = 5 is two cells to the right of the origin and one down.
      // The attribute of a cell's leftmost column stands for the whole cell.
      const int column = origin.column + guide.cellColumns * (k % 3);
      const int row = origin.row + guide.cellRows * (k / 3);
      CellView& cell = board.cells[static_cast<std::size_t>(k)];
      cell.number = NumberIn(Raw(screen, row, column, column + guide.cellWidth - 1)).value_or(0);
      cell.painter = painterOf(screen.AttrAt(column - 1, row - 1));
      allPainted = allPainted && cell.painter != 0;
    }
    const std::string number = std::to_string(b + 1);
    const int listed = guide.wonListColumns[b];
    for (int p = 1; p <= guide.players; ++p) {
      const int row = guide.playerRows[static_cast<std::size_t>(p - 1)];
      // A board is won when its number stands at its own column in a player's row. This is checked
      // before fullness, so a won board with every cell painted stays Won.
      if (Raw(screen, row, listed, listed + static_cast<int>(number.size()) - 1) != number) continue;
      board.state = BoardState::Won;
      board.winner = p;
    }
    if (board.state == BoardState::Open && allPainted) board.state = BoardState::Full;
  }
  for (int p = 1; p <= guide.players; ++p) {
    const int row = guide.playerRows[static_cast<std::size_t>(p - 1)];
    const std::string name =
        TrimmedRight(Raw(screen, row, guide.namesColumn, guide.namesColumn + guide.nameLength - 1));
    if (name.empty()) continue;  // nobody plays as this player
    PlayerView player;
    player.player = p;
    // The computer's name is compared as the screen stores it, before conversion and with only the
    // blanks at its right gone.
    player.name = name == guide.computerName ? guide.spokenComputer : Trimmed(Utf8(name));
    for (std::size_t b = 0; b < field.boards.size(); ++b) {
      if (field.boards[b].winner == p) player.boardsWon.push_back(static_cast<int>(b) + 1);
    }
    player.total = NumberIn(Raw(screen, row, guide.totalColumn, guide.totalColumn + guide.totalWidth - 1)).value_or(0);
    field.players.push_back(std::move(player));
  }
  return field;
}

std::string FieldJson(const FieldView& field) {
  std::map<int, std::string> names;
  for (const PlayerView& player : field.players) names[player.player] = player.name;
  // A board's winner or a cell's painter may have no entry among the players, since rows without a
  // name are skipped; such a player is called by number.
  const auto nameOf = [&](int p) { return names.contains(p) ? names[p] : "player " + std::to_string(p); };

  std::string json = R"({"boards":[)";
  for (std::size_t b = 0; b < field.boards.size(); ++b) {
    const BoardView& board = field.boards[b];
    std::string caption = "Board " + std::to_string(b + 1) + ", ";
    caption += board.state == BoardState::Open   ? "open"
               : board.state == BoardState::Full ? "full"
                                                 : "won by " + nameOf(board.winner);
    json += b > 0 ? "," : "";
    json += R"({"caption":)";
    Escape(json, caption);
    json += R"(,"rows":[)";
    for (std::size_t k = 0; k < board.cells.size(); ++k) {
      const CellView& cell = board.cells[k];
      // Opens a new row at every third cell: k = 0 writes "[", k = 3 and k = 6 write "],[", and
      // the others a comma. The last row is closed after the loop.
      json += k % 3 == 0 ? (k > 0 ? "],[" : "[") : ",";
      Escape(json, std::to_string(cell.number) + ", " + (cell.painter == 0 ? "unpainted" : nameOf(cell.painter)));
    }
    json += "]]}";
  }
  json += R"(],"players":[)";
  for (std::size_t i = 0; i < field.players.size(); ++i) {
    const PlayerView& player = field.players[i];
    json += i > 0 ? ",[" : "[";
    Escape(json, player.name);
    json += ',';
    Escape(json, player.boardsWon.empty() ? "none" : ListOf(player.boardsWon));
    json += ',';
    Escape(json, std::to_string(player.total));
    json += ']';
  }
  json += R"(],"calls":[)";
  for (std::size_t i = 0; i < field.calls.size(); ++i) {
    json += i > 0 ? "," : "";
    Escape(json, std::to_string(field.calls[i].number) + ", " + field.calls[i].caller);
  }
  json += "]}";
  return json;
}

Announcer::Announcer(ScreenGuide guide) : guide_(std::move(guide)) {}

// Must give the same name as ReadField does, because Observe recognises the computer among the
// players by its spoken name.
std::string Announcer::Spoken(std::string_view shownName) const {
  const std::string name = TrimmedRight(std::string(shownName));
  return name == guide_.computerName ? guide_.spokenComputer : Trimmed(Utf8(name));
}

// field counts from 0, one screen row to each. The text stays in code page 437, as SayEcho and
// Spoken expect it.
std::string Announcer::NameFieldText(const pc::ScreenSnapshot& screen, int field) const {
  const Place at{guide_.firstNameField.column, guide_.firstNameField.row + field};
  return TrimmedRight(Raw(screen, at.row, at.column, at.column + guide_.nameLength - 1));
}

// Splits the prompt's row into name, question and echo. With the name at column 5 and a
// two-character question found at offset 3, the echo starts at column 10. Nothing is returned when
// the prompt or its question is not on the screen.
std::optional<Announcer::Reply> Announcer::ReplyOf(const pc::ScreenSnapshot& screen) const {
  if (!Shows(screen, guide_.turnPrompt)) return std::nullopt;
  const int row = guide_.turnPrompt.at.row;
  const int nameColumn = guide_.turnPrompt.at.column + static_cast<int>(guide_.turnPrompt.text.size());
  const std::string line = Raw(screen, row, nameColumn);
  const std::size_t question = line.find(guide_.question);
  if (question == std::string::npos) return std::nullopt;
  const int start = nameColumn + static_cast<int>(question + guide_.question.size());
  Reply reply{line.substr(0, question), {}, start};
  // The echo runs from the question to the cursor, on into the next row when
  // it wrapped; after Enter the cursor stands at the start of the row below it.
  const int cursorRow = screen.cursorRow + 1;
  const int cursorColumn = screen.cursorColumn + 1;
  // The question may end in the last column, leaving no echo on this row. Returning here also
  // means that the text read below has at least one character, which back() needs.
  if (start > pc::ScreenColumns) return reply;
  // With the rejection mark shown, or the cursor away from the prompt, the cursor no longer marks
  // the echo's end. The text itself has to: it goes on into the next row only if the last column
  // is filled, and stops short of the mark's column.
  if (Shows(screen, guide_.dummy) || cursorRow < row || cursorRow > row + 2) {
    reply.echo = Raw(screen, row, start);
    if (reply.echo.back() != ' ') reply.echo += Raw(screen, row + 1, 1, guide_.dummy.at.column - 1);
    reply.echo = TrimmedRight(reply.echo);
  } else if (cursorColumn == 1 && cursorRow > row) {
    // The cursor two rows down means that the echo wrapped, so the whole row between belongs to
    // it.
    reply.echo = TrimmedRight(Raw(screen, row, start) + (cursorRow == row + 2 ? Raw(screen, row + 1, 1) : ""));
  } else if (cursorRow == row) {
    // Not trimmed: a blank typed before the cursor is part of the reply and is to be spoken.
    reply.echo = Raw(screen, row, start, cursorColumn - 1);
  } else {
    reply.echo = Raw(screen, row, start) + Raw(screen, row + 1, 1, cursorColumn - 1);
  }
  return reply;
}

void Announcer::SayEcho(const std::string& before, const std::string& now, std::vector<std::string>& say) const {
  // What changed between the common start and the common end: typed, or erased.
  std::size_t head = 0;
  while (head < before.size() && head < now.size() && before[head] == now[head]) ++head;
  // The common end may not reach into the common start, or repeated characters would be counted
  // twice. From "11" to "111" the start takes two characters and the end none, so one "1" was
  // typed. From "12" to "15" gives "erased 2" and then "5".
  std::size_t tail = 0;
  while (tail < before.size() - head && tail < now.size() - head &&
         before[before.size() - 1 - tail] == now[now.size() - 1 - tail]) {
    ++tail;
  }
  const std::string typed = now.substr(head, now.size() - head - tail);
  const std::string erased = before.substr(head, before.size() - head - tail);
  const auto spoken = [](const std::string& text) { return Trimmed(text).empty() ? "blank" : Utf8(text); };
  if (!erased.empty()) say.push_back("erased " + spoken(erased));
  if (!typed.empty()) say.push_back(spoken(typed));
}

// The screen shows only that the reply was refused, so the reason is worked out by elimination: no
// number, then a number out of range, and what remains must have been called before.
std::string Announcer::DummyReason(const std::string& echo) const {
  const std::string reply = echo.substr(0, guide_.replyLength);
  const std::optional<std::int64_t> number = guide_.replyNumber(reply);
  const std::string shown = Trimmed(Utf8(reply));
  if (!number) return shown.empty() ? "An empty reply is not a number." : shown + " is not a number.";
  if (*number < 1 || *number > guide_.highestCall) {
    return std::to_string(*number) + " is out of range: the numbers are 1 to " + std::to_string(guide_.highestCall) +
           ".";
  }
  return std::to_string(*number) + " was called already.";
}

// Compares now with field_, so it must run before field_ is replaced. Only boards that were open
// then are spoken of, and the first field of a game, having nothing before it, says nothing.
void Announcer::SayTurnResult(const FieldView& now, std::vector<std::string>& say) {
  if (!field_) return;
  std::map<int, std::vector<int>> won;
  std::vector<int> full;
  for (std::size_t b = 0; b < now.boards.size(); ++b) {
    if (field_->boards[b].state != BoardState::Open) continue;
    if (now.boards[b].state == BoardState::Won) won[now.boards[b].winner].push_back(static_cast<int>(b) + 1);
    if (now.boards[b].state == BoardState::Full) full.push_back(static_cast<int>(b) + 1);
  }
  for (const auto& [player, boards] : won) {
    const auto who = std::find_if(now.players.begin(), now.players.end(),
                                  [player = player](const PlayerView& p) { return p.player == player; });
    const std::string name = who == now.players.end() ? "Player " + std::to_string(player) : who->name;
    say.push_back(name + " wins " + BoardsPhrase(boards) + ".");
  }
  if (!full.empty()) {
    std::string phrase = BoardsPhrase(full);
    phrase[0] = 'B';
    say.push_back(phrase + (full.size() == 1 ? " is" : " are") + " full.");
  }
}

// Follows the reply in line_ as the keys come, without waiting for the screen to echo them. After
// Enter further keys are ignored until Observe sees a new prompt. A key that changes nothing, such
// as one typed when the line is full, is not spoken.
std::vector<std::string> Announcer::Typed(std::uint8_t ch) {
  std::vector<std::string> say;
  // Keys typed while the computer thinks are flushed by the next prompt.
  if (!prompt_ || entered_ || called_ || computerPrompt_) return say;
  const auto among = [ch](const std::array<std::uint8_t, 2>& keys) { return ch == keys[0] || ch == keys[1]; };
  const std::string before = line_;
  if (ch == guide_.lineEnd) {
    entered_ = true;
  } else if (among(guide_.eraseLast)) {
    if (!line_.empty()) line_.pop_back();
  } else if (among(guide_.eraseLine)) {
    line_.clear();
  } else if (ch >= ' ' && line_.size() < std::min(guide_.lineCapacity, lineRoom_)) {
    line_ += static_cast<char>(ch);
  }
  SayEcho(before, line_, say);
  return say;
}

// Gives each change out once. field_ itself stays, as the next turn is compared with it.
std::optional<FieldView> Announcer::TakeField() {
  if (!fieldChanged_) return std::nullopt;
  fieldChanged_ = false;
  return field_;
}

// Each stop is spoken of when it first appears, by comparing this snapshot with the flags left by
// the one before; the same screen seen again adds nothing. The steps depend on their order, since
// later ones clear or replace what earlier ones read.
std::vector<std::string> Announcer::Observe(const pc::ScreenSnapshot& screen, Waiting waiting) {
  std::vector<std::string> say;
  const Stop stop = StopOf(screen, guide_);

  const bool names = stop == Stop::Names;
  if (names && !names_) {
    say.push_back(TextFrom(screen, guide_.nameHeading.at.row, guide_.nameHeading.at.column, guide_.namePopupRight) +
                  " " + TextFrom(screen, guide_.nameHint.at.row, guide_.nameHint.at.column, guide_.namePopupRight));
    // No field has been visited yet, so the first one is not taken for a move down from another.
    nameField_ = -1;
    confirmed_ = 0;
    newGame_ = true;
  }
  names_ = names;
  if (names && waiting == Waiting::Key) {
    const int field = screen.cursorRow + 1 - guide_.firstNameField.row;
    if (field >= 0 && field < guide_.players) {
      if (field != nameField_) {
        // Moving down settles the name just left; moving up does not. confirmed_ holds the last
        // player settled this way, and players after it, such as one whose field was the last
        // visited, are named at the first prompt.
        if (field > nameField_ && nameField_ >= 0) {
          const std::string taken = NameFieldText(screen, nameField_);
          if (!taken.empty()) say.push_back("Player " + std::to_string(nameField_ + 1) + " is " + Spoken(taken));
          confirmed_ = nameField_ + 1;
        }
        say.push_back("Player " + std::to_string(field + 1));
        nameText_ = NameFieldText(screen, field);
      } else {
        const std::string now = NameFieldText(screen, field);
        SayEcho(nameText_, now, say);
        nameText_ = now;
      }
    }
    nameField_ = field;
  }

  const bool dummy = Shows(screen, guide_.dummy);
  const std::optional<Reply> reply = stop == Stop::MovePrompt ? ReplyOf(screen) : std::nullopt;
  // Has to come before the branch below that clears entered_ and line_: after Enter the typed line
  // is the reply that was refused, and the screen's echo serves otherwise.
  if (dummy && !dummy_ && reply) say.push_back(guide_.dummy.text + " " + DummyReason(entered_ ? line_ : reply->echo));
  dummy_ = dummy;

  // A new prompt, or the winner line: the turn before it is over.
  const bool newPrompt = reply && !dummy && !prompt_ && reply->echo.empty();
  const bool newWinner = stop == Stop::Winner && !winner_;
  if (newPrompt || newWinner) {
    // Without this the boards would be compared with the last game's, and its calls would be
    // carried over.
    if (newGame_) {
      calls_.clear();
      field_.reset();
    }
    FieldView now = ReadField(screen, guide_);
    now.calls = calls_;
    if (newGame_) {
      for (const PlayerView& player : now.players) {
        if (player.player <= confirmed_) continue;
        say.push_back(player.name == guide_.spokenComputer
                          ? guide_.spokenComputer + " joins as player " + std::to_string(player.player) + "."
                          : "Player " + std::to_string(player.player) + " is " + player.name);
        confirmed_ = player.player;
      }
      newGame_ = false;
    }
    SayTurnResult(now, say);
    if (!field_ || *field_ != now) fieldChanged_ = true;
    field_ = std::move(now);
  }

  // Clearing prompt_ lets the next empty prompt count as new, even when the same player is asked
  // again.
  if (!reply || dummy) {
    // A rejected reply is followed by the prompt written anew.
    prompt_ = called_ = entered_ = false;
    line_.clear();
  } else if (newPrompt) {
    const std::string question = TrimmedRight(guide_.question);
    say.push_back(guide_.turnPrompt.text + Spoken(reply->name) + question);
    // While this is set, Typed leaves the keys alone and the reply is taken from the screen's
    // echo.
    computerPrompt_ = TrimmedRight(reply->name) == guide_.computerName;
    prompt_ = true;
    called_ = entered_ = false;
    line_.clear();
    // The echo may run to the end of the row and on up to the last column but one of the next.
    lineRoom_ = static_cast<std::size_t>(2 * pc::ScreenColumns - reply->start);
  } else if (prompt_ && waiting == Waiting::Other && !called_ && (entered_ || !reply->echo.empty()) && !broken_) {
    // The reply stands and the program has moved on with it: the player's
    // line, or the computer's pick as written.
    const std::string echo = entered_ ? line_ : reply->echo;
    // Only the first replyLength characters count as the reply, as in DummyReason. A reply that is
    // no number is still spoken, but does not join the calls.
    const std::optional<std::int64_t> number = guide_.replyNumber(echo.substr(0, guide_.replyLength));
    const std::string caller = Spoken(reply->name);
    const std::string called = number ? std::to_string(*number) : Trimmed(Utf8(echo));
    say.push_back(caller + " calls " + called);
    if (number) calls_.push_back({static_cast<int>(*number), caller});
    // Only the calls are renewed. The boards stay as they were before the turn, so that
    // SayTurnResult can tell at the next prompt what the turn changed.
    if (field_) {
      field_->calls = calls_;
      fieldChanged_ = true;
    }
    called_ = true;
    prompt_ = false;  // the next prompt is a new turn
  }

  if (newWinner) {
    std::string line = TextFrom(screen, guide_.winner.at.row, guide_.winner.at.column);
    const std::string shownComputer = Utf8(guide_.computerName);
    // The line is already UTF-8, so the computer's name is converted as well before it is looked
    // for.
    if (const std::size_t at = line.find(shownComputer); at != std::string::npos) {
      line.replace(at, shownComputer.size(), guide_.spokenComputer);
    }
    say.push_back(line);
  }
  // Stays set while the play-again question follows the winner line, so the winner is not
  // announced a second time if that line shows again afterwards.
  winner_ = stop == Stop::Winner || (winner_ && stop == Stop::PlayAgain);

  const bool playAgain = stop == Stop::PlayAgain;
  if (playAgain && !playAgain_) {
    say.push_back(TextFrom(screen, guide_.playAgain.at.row, guide_.playAgain.at.column, guide_.playAgainRight));
    // The next prompt starts with no calls and no earlier field. confirmed_ is kept, so names
    // already spoken are not repeated unless the name heading comes up again.
    newGame_ = true;
  }
  playAgain_ = playAgain;

  return say;
}

}  // namespace hosts::web
