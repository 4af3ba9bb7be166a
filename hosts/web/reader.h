// The screen for a player who does not see it: its rows as text, the
// playing field as structure (the boards, the names line, the numbers
// called), and the moments of the game a screen reader announces as they
// come (names taken, prompts, calls, "Dummy!" and why, boards won, the
// winner line).
//
// The reader knows the game's screen only through a ScreenGuide: the texts
// and places the game writes, handed in by the program from the game's own
// definitions (programs/veln-web/guide.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/snapshot.h"

namespace hosts::web {

// A screen position as the game addresses it: 1-based column and row.
struct Place {
  int column = 1;
  int row = 1;
};

// A text the game writes at a fixed place.
struct Mark {
  Place at;
  std::string text;
};

struct ScreenGuide {
  // The name pop-up: its heading and hint (read up to the pop-up's right
  // edge), and the fields of players 1 to 3, one a row.
  Mark nameHeading;
  Mark nameHint;
  int namePopupRight = 0;
  Place firstNameField;
  int players = 3;

  // The move prompt: TurnPrompt, the name, the question, the reply.
  Mark turnPrompt;
  std::string question;
  Mark dummy;
  std::size_t replyLength = 0;  // a reply is judged by this many characters
  int highestCall = 0;          // callable numbers are 1..highestCall
  // The line input's keys and capacity.
  std::uint8_t lineEnd = 0;
  std::array<std::uint8_t, 2> eraseLast{};
  std::array<std::uint8_t, 2> eraseLine{};
  std::size_t lineCapacity = 0;
  // The game's conversion of a reply: its number, or nothing when it is none.
  std::function<std::optional<std::int64_t>(std::string_view)> replyNumber;

  Mark winner;
  Mark playAgain;
  int playAgainRight = 0;

  // The boards: cell 1 of each, and the steps to the cells after it.
  std::array<Place, 12> boardOrigins{};
  int cellColumns = 0;
  int cellRows = 0;
  int cellWidth = 0;
  // The names line: player p's colour, row, name column; each board's place
  // in a list of boards won; the counts' column.
  std::array<std::uint8_t, 3> playerColours{};
  std::array<int, 3> playerRows{};
  int namesColumn = 0;
  int nameLength = 0;
  std::array<int, 12> wonListColumns{};
  int totalColumn = 0;
  int totalWidth = 0;
  // The computer's name as stored (code page 437); it is spoken as spokenComputer.
  std::string computerName;
  std::string spokenComputer = "Computer";
};

// Row row (0-based) as UTF-8 text, without its trailing blanks.
std::string RowText(const pc::ScreenSnapshot& screen, int row);

// Where the program waits, by what the screen shows.
enum class Stop { Names, MovePrompt, Winner, PlayAgain, Elsewhere };
Stop StopOf(const pc::ScreenSnapshot& screen, const ScreenGuide& guide);

// The playing field as a player reads it off the screen.
struct CellView {
  int number = 0;
  int painter = 0;  // the player who painted it, 1..3, or 0
  friend bool operator==(const CellView&, const CellView&) = default;
};
enum class BoardState { Open, Won, Full };
struct BoardView {
  BoardState state = BoardState::Open;
  int winner = 0;                   // the player who won it, 1..3, when Won
  std::array<CellView, 9> cells{};  // in reading order
  friend bool operator==(const BoardView&, const BoardView&) = default;
};
struct PlayerView {
  int player = 0;    // 1..3
  std::string name;  // as spoken
  std::vector<int> boardsWon;
  int total = 0;
  friend bool operator==(const PlayerView&, const PlayerView&) = default;
};
struct CallView {
  int number = 0;
  std::string caller;  // as spoken
  friend bool operator==(const CallView&, const CallView&) = default;
};
struct FieldView {
  std::array<BoardView, 12> boards{};
  std::vector<PlayerView> players;  // those who play
  std::vector<CallView> calls;      // in the order called
  friend bool operator==(const FieldView&, const FieldView&) = default;
};

// The boards and the names line as the screen shows them (calls stay empty).
FieldView ReadField(const pc::ScreenSnapshot& screen, const ScreenGuide& guide);

// The field as the page builds it: every text a screen reader meets, as JSON:
//   {"boards":[{"caption":"Board 1, open","rows":[["12, unpainted",..],..]},..],
//    "players":[["Ann","4, 9","2"],..],"calls":["5, Ann",..]}
std::string FieldJson(const FieldView& field);

// How the program was waiting when the screen was looked at.
enum class Waiting {
  Key,    // for the player's next key
  Other,  // a delay, a bell or a busy loop: the program is getting on
};

// Watches the screen at every wait and says what a player should hear:
//
//   Announcer announcer(guide);
//   for (const std::string& line : announcer.Observe(screen, Waiting::Key)) Say(line);
//   if (const auto field = announcer.TakeField()) Show(*field);
class Announcer {
 public:
  explicit Announcer(ScreenGuide guide);

  std::vector<std::string> Observe(const pc::ScreenSnapshot& screen, Waiting waiting);
  // A key's character as it goes to the program (0 for a key without one):
  // at the move prompt, what the line input makes of it is said at once.
  // The line is followed by its keys because the screen cannot show it: a
  // wrapped echo erased stays on the row above, as on the PC.
  std::vector<std::string> Typed(std::uint8_t ch);
  // Ctrl-Break was pressed: the run ends, and the reply on the screen is no call.
  void Break() { broken_ = true; }
  // The field, once after each change of it.
  std::optional<FieldView> TakeField();

 private:
  struct Reply {
    std::string name;  // the player's name as shown
    std::string echo;  // what was typed, as shown
    int start = 0;     // the echo's first column
  };
  std::optional<Reply> ReplyOf(const pc::ScreenSnapshot& screen) const;
  std::string Spoken(std::string_view shownName) const;
  std::string NameFieldText(const pc::ScreenSnapshot& screen, int field) const;
  void SayEcho(const std::string& before, const std::string& now, std::vector<std::string>& say) const;
  void SayTurnResult(const FieldView& now, std::vector<std::string>& say);
  std::string DummyReason(const std::string& echo) const;

  ScreenGuide guide_;
  bool broken_ = false;
  bool names_ = false;              // the name pop-up is up
  int nameField_ = -1;              // the field the cursor was last seen in
  std::string nameText_;            // what that field held then
  int confirmed_ = 0;               // players whose names have been confirmed
  bool prompt_ = false;             // the move prompt has been said since it was written
  bool computerPrompt_ = false;     // it asks the computer
  bool called_ = false;             // its reply has been said
  std::string line_;                // the reply typed so far
  std::size_t lineRoom_ = 0;        // characters its echo has room for
  bool entered_ = false;            // Enter ended it
  bool dummy_ = false;              // "Dummy!" is up and has been said
  bool winner_ = false;             // the winner line is up and has been said
  bool playAgain_ = false;          // the play-again question is up and has been said
  bool newGame_ = true;             // no turn of this game has been seen
  std::optional<FieldView> field_;  // the field as last published
  bool fieldChanged_ = false;
  std::vector<CallView> calls_;
};

}  // namespace hosts::web
