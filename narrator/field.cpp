// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "narrator/field.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "game/boards.h"
#include "game/turn.h"
#include "game/winner.h"
#include "narrator/places.h"
#include "narrator/screen.h"
#include "players/names.h"

namespace narrator {

namespace {

// Each player's name, boards won and total share a row.
static_assert(WinnerRows[0].Row == NamesRow + 1 && WinnerRows[1].Row == NamesRow + 2 &&
              WinnerRows[2].Row == NamesRow + 3);
// Boards count from 1 in this table and from 0 in FieldView, hence the b + 1 in ReadField.
static_assert(std::ssize(BoardOrigin) == 13);  // [0] unused

// Blanks are skipped only before the first digit: " 12" gives 12, while "12 ", "1 2" and an
// all-blank text give nothing. The callers turn nothing into 0.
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

// The player whose colour a cell is painted in, or 0.
int PainterOf(std::uint8_t attr) {
  // Bits 4 to 6 of a PC text attribute are the background and the low four the foreground. The top
  // bit is in neither mask, so 0x9E is judged just like 0x1E.
  if ((attr & 0x70) == 0) return 0;  // unpainted cells stand on black
  for (int p = 1; p <= Players; ++p) {
    if ((attr & 0x0F) == PlayerColours[static_cast<std::size_t>(p)]) return p;
  }
  return 0;
}

int RowOf(int player) { return WinnerRows[static_cast<std::size_t>(player - 1)].Row; }

void Escape(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    // Skipping these keeps the JSON valid, as raw control characters are not allowed in its
    // strings. The cast matters where char is signed: bytes from 0x80 up would otherwise be
    // negative and be dropped too.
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

}  // namespace

// Reads the boards first and the players second, because a player's list of boards won is gathered
// from the winners found in the first pass. The calls are not read from the screen.
FieldView ReadField(const pc::ScreenSnapshot& screen) {
  FieldView field;
  for (std::size_t b = 0; b < field.boards.size(); ++b) {
    BoardView& board = field.boards[b];
    const Place origin = PlaceOf(BoardOrigin[b + 1]);
    bool allPainted = true;
    for (int k = 0; k < 9; ++k) {
      // The nine cells run row by row: k = 5 is the third column (5 % 3 = 2) of the second row (5
      // / 3 = 1).
      const int column = origin.column + CellColumns * (k % 3);
      const int row = origin.row + CellRows * (k / 3);
      CellView& cell = board.cells[static_cast<std::size_t>(k)];
      cell.number = NumberIn(Raw(screen, row, column, column + CellWidth - 1)).value_or(0);
      // Places count from 1 and AttrAt from 0, hence the - 1. The cell's first column alone
      // decides its painter.
      cell.painter = PainterOf(screen.AttrAt(column - 1, row - 1));
      allPainted = allPainted && cell.painter != 0;
    }
    const std::string number = std::to_string(b + 1);
    const int listed = WonListColumn(static_cast<int>(b) + 1);
    for (int p = 1; p <= Players; ++p) {
      // Each board has its own column in the players' lists of boards won, and the comparison is
      // as wide as the number: one character for board 9, two for board 12. A board found in no
      // row keeps its state.
      if (Raw(screen, RowOf(p), listed, listed + static_cast<int>(number.size()) - 1) != number) continue;
      board.state = BoardState::Won;
      board.winner = p;
    }
    // A won board stays Won even when every cell is painted; Full means painted all over with no
    // winner listed.
    if (board.state == BoardState::Open && allPainted) board.state = BoardState::Full;
  }
  for (int p = 1; p <= Players; ++p) {
    const std::string name = TrimmedRight(Raw(screen, RowOf(p), NamesColumn, NamesColumn + NameLength - 1));
    // Skipped players leave gaps, so an index into field.players is not a player number;
    // player.player carries it.
    if (name.empty()) continue;  // nobody plays as this player
    PlayerView player;
    player.player = p;
    player.name = Spoken(name);
    for (std::size_t b = 0; b < field.boards.size(); ++b) {
      if (field.boards[b].winner == p) player.boardsWon.push_back(static_cast<int>(b) + 1);
    }
    player.total = NumberIn(Raw(screen, RowOf(p), TotalColumn, TotalColumn + TotalWidth - 1)).value_or(0);
    field.players.push_back(std::move(player));
  }
  return field;
}

// Builds the JSON by hand, in the order boards, players, calls. Each separator is written before
// an element, never after, so empty lists stay valid, and every value from the field passes
// through Escape as a string, numbers included.
std::string FieldJson(const FieldView& field) {
  // By player number, 1..Players; empty for one who does not play.
  std::array<std::string, Players + 1> names;
  for (const PlayerView& player : field.players) names[static_cast<std::size_t>(player.player)] = player.name;
  const auto nameOf = [&](int p) {
    const std::string& name = names[static_cast<std::size_t>(p)];
    // A cell or board can belong to a player whose name row is blank; it is then called "player
    // 2", say.
    return name.empty() ? "player " + std::to_string(p) : name;
  };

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
      // Opens a new row at every third cell: k = 0 writes "[", k = 3 and 6 write "],[" and the
      // others a comma. The last row is closed after the loop, together with the list of rows and
      // the board.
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
    // A player without a board gets the word "none"; otherwise boards 1, 5 and 12 become the
    // single string "1, 5, 12".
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

}  // namespace narrator
