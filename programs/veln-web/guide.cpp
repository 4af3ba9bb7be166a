/*
 * Copies the game's constants into one guide value and converts them where the two sides count
 * differently: places inside a window become places on the whole screen, and lists the game
 * numbers from 1 become lists numbered from 0. The pop-up's helper does the first, the shifted
 * indexes in the loops do the second. Besides plain values the guide gets a function, which judges
 * a typed reply by the game's own ConvertReply.
 */
#include "programs/veln-web/guide.h"

#include <string>

#include "game/boards.h"
#include "game/move.h"
#include "game/playagain.h"
#include "game/turn.h"
#include "game/winner.h"
#include "players/names.h"
#include "screen/console.h"

namespace {

// Each player's name and lists share a row.
static_assert(WinnerRows[0].Row == NamesRow + 1 && WinnerRows[1].Row == NamesRow + 2 &&
              WinnerRows[2].Row == NamesRow + 3);

hosts::web::Place PlaceOf(ScreenPosition position) { return {position.Column, position.Row}; }

}  // namespace

hosts::web::ScreenGuide VelnScreenGuide() {
  hosts::web::ScreenGuide guide;
  // The name pop-up's window starts at its top left corner.
  const auto inNamePopup = [](int column, int row) {
    // Columns and rows in a window count from 1, so column 1 lies on Left itself: with Left at 20,
    // column 3 is screen column 22.
    return hosts::web::Place{NamePopup.Left + column - 1, NamePopup.Top + row - 1};
  };
  guide.nameHeading = {inNamePopup(NameTextColumn, NameHeadingRow), std::string(NameHeading)};
  guide.nameHint = {inNamePopup(NameTextColumn, NameHeadingRow + 1), std::string(NameHint)};
  guide.namePopupRight = NamePopup.Right;
  guide.firstNameField = inNamePopup(NameFieldColumn, FirstNameFieldRow);
  guide.players = static_cast<int>(WinnerRows.size());

  guide.turnPrompt = {PlaceOf(PromptPosition), std::string(TurnPrompt)};
  guide.question = std::string(NumberQuestion);
  guide.dummy = {PlaceOf(DummyPosition), std::string(DummyText)};
  guide.replyLength = ReplyLength;
  guide.highestCall = HighestCall;
  guide.lineEnd = LineEndKey;
  guide.eraseLast = EraseLastKeys;
  guide.eraseLine = EraseLineKeys;
  guide.lineCapacity = LineCapacity;
  guide.replyNumber = [](std::string_view reply) -> std::optional<std::int64_t> {
    const ReplyValue value = ConvertReply(reply);
    // With a Result other than 0 the reply counts as no number, and Number is not read.
    if (value.Result != 0) return std::nullopt;
    return value.Number;
  };

  guide.winner = {PlaceOf(WinnerPosition), std::string(WinnerText)};
  guide.playAgain = {{PlayAgainTopLeft.Column + PlayAgainColumn - 1, PlayAgainTopLeft.Row},
                     std::string(PlayAgainQuestion)};
  guide.playAgainRight = PlayAgainBottomRight.Column;

  // Entry 0 of BoardOrigin is left out: board 1 goes to slot 0, board 2 to slot 1.
  for (std::size_t n = 1; n < BoardOrigin.size(); ++n) {
    guide.boardOrigins[n - 1] = PlaceOf(BoardOrigin[n]);
    guide.wonListColumns[n - 1] = WonListColumn(static_cast<int>(n));
  }
  guide.cellColumns = CellColumns;
  guide.cellRows = CellRows;
  guide.cellWidth = CellWidth;
  for (std::size_t p = 0; p < WinnerRows.size(); ++p) {
    // The colours are numbered by player from 1, the rows from 0, hence the shift on one side.
    guide.playerColours[p] = PlayerColours[p + 1];
    guide.playerRows[p] = WinnerRows[p].Row;
  }
  guide.namesColumn = NamesColumn;
  guide.nameLength = NameLength;
  guide.totalColumn = TotalColumn;
  guide.totalWidth = TotalWidth;
  guide.computerName = ComputerName;
  return guide;
}
