#include "game/turn.h"

#include "game/boards.h"
#include "game/move.h"
#include "pc/types.h"
#include "screen/console.h"
#include "screen/screenutil.h"

bool GameOver = false;
std::array<std::uint8_t, 4> BoardsWon{};
std::uint8_t CurrentColour = 0;

namespace {

// The eight lines of three cells, in the order they are tested.
constexpr std::array<std::array<int, 3>, 8> Lines = {{
    {1, 2, 3},  // top row
    {4, 5, 6},  // middle row
    {7, 8, 9},  // bottom row
    {1, 4, 7},  // left column
    {2, 5, 8},  // middle column
    {3, 6, 9},  // right column
    {1, 5, 9},  // diagonal from the top left
    {3, 5, 7},  // diagonal from the top right
}};

constexpr std::uint8_t Unmarked = pc::Cyan;
constexpr std::uint8_t MarkedBack = pc::White;
constexpr unsigned MarkDelayMs = 15;

}  // namespace

void PlayTurn(std::uint8_t Player) {
  TurnState turn;
  turn.Player = Player;
  turn.CalledNumber = ReadMove(Player);
  MarkNumber(turn);
  SetColours(Unmarked, pc::Black);
  ClaimBoards();
  TallyBoards(turn);
  if (turn.BoardsDecided == 12) GameOver = true;
}

// Every open board is redrawn after each of its cells, so the painting
// sweeps visibly over the boards at the same pace on any machine.
void MarkNumber(const TurnState& turn) {
  for (std::uint8_t n = 1; n <= 12; ++n) {
    if (Boards[n].State != StateOpen) continue;
    for (int k = 1; k <= 9; ++k) {
      Cell& cell = Boards[n].Cells[k];
      if (cell.Number == turn.CalledNumber) {
        cell.Fore = CurrentColour;
        cell.Back = MarkedBack;
      }
      DrawBoard(n);
      Delay(MarkDelayMs);
    }
  }
}

void ClaimBoards() {
  for (int n = 1; n <= 12; ++n) {
    Board& board = Boards[n];
    if (board.State != StateOpen) continue;
    // The lines are tested on a copy, so every line is tested whatever an
    // earlier one found.
    std::array<std::uint8_t, 10> F{};
    for (int k = 1; k <= 9; ++k) F[k] = board.Cells[k].Fore;
    for (const auto& [a, b, c] : Lines)
      if (F[a] != Unmarked && F[a] == F[b] && F[b] == F[c]) board.State = F[a];
    bool allMarked = true;
    for (int k = 1; k <= 9; ++k) allMarked = allMarked && F[k] != Unmarked;
    if (board.State == StateOpen && allMarked) board.State = StateFull;
  }

  // Board n always has its own place in its owner's list.
  for (int n = 1; n <= 12; ++n) {
    for (const ColourRow& owner : WinnerRows) {
      if (Boards[n].State != owner.Colour) continue;
      SetColours(owner.Colour, MarkedBack);
      MoveCursor(WonListColumn(n), owner.Row);
      WriteNumber(n);
    }
  }
  SetColours(Unmarked, pc::Black);
}

void TallyBoards(TurnState& turn) {
  BoardsWon.fill(0);
  for (int n = 1; n <= 12; ++n) {
    switch (Boards[n].State) {
      case 1: ++BoardsWon[0]; break;
      case 4: ++BoardsWon[1]; break;
      case 2: ++BoardsWon[2]; break;
      case StateOpen: break;
      default: ++BoardsWon[3]; break;  // decided for nobody
    }
  }

  for (std::size_t i = 0; i < WinnerRows.size(); ++i) {
    SetColours(WinnerRows[i].Colour, MarkedBack);
    MoveCursor(TotalColumn, WinnerRows[i].Row);
    WriteNumber(BoardsWon[i], TotalWidth);
  }
  SetColours(Unmarked, pc::Black);

  turn.BoardsDecided = static_cast<std::uint8_t>(BoardsWon[0] + BoardsWon[1] + BoardsWon[2] + BoardsWon[3]);
}
