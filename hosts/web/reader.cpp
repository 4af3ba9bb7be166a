#include "hosts/web/reader.h"

#include <optional>
#include <string_view>

#include "hosts/text/codepage437.h"
#include "hosts/text/utf8.h"

namespace pc::web {

namespace {

// A text the game writes at a fixed place (0-based column and row).
struct Mark {
  int column;
  int row;
  std::string_view text;
};

constexpr Mark NameHeading{14, 4, " Enter the name of player, "};
constexpr int NamePopupEnd = 65;      // the column after the name pop-up
constexpr int FirstNameFieldRow = 6;  // the fields of players 1 to 3 are rows 6 to 8
constexpr int NameFields = 3;
constexpr Mark MovePrompt{4, 22, "It's your turn, "};
constexpr std::string_view PromptQuestion = ". Which number do you choose?";  // a blank follows it
constexpr Mark Dummy{59, 23, "Dummy!"};
constexpr Mark Winner{14, 22, "The winner is "};
constexpr Mark PlayAgain{14, 6, " Play again (same players)? "};
constexpr int PlayAgainPopupEnd = 54;

bool Shows(const ScreenSnapshot& screen, const Mark& mark) {
  for (std::size_t i = 0; i < mark.text.size(); ++i) {
    const int column = mark.column + static_cast<int>(i);
    if (column >= ScreenColumns || screen.CharAt(column, mark.row) != static_cast<std::uint8_t>(mark.text[i])) {
      return false;
    }
  }
  return true;
}

std::string Trimmed(std::string text) {
  const std::size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  const std::size_t start = text.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : text.substr(start);
}

// The row's text from column up to end, UTF-8, without its blanks at either end.
std::string TextFrom(const ScreenSnapshot& screen, int row, int column, int end = ScreenColumns) {
  std::string text;
  for (int c = column; c < end; ++c) {
    const std::uint8_t code = screen.CharAt(c, row);
    utf8::Append(text, UnicodeOfCp437(code));  // 0 shows as a blank too
  }
  return Trimmed(std::move(text));
}

// The move prompt's parts: the player's name as shown, and the reply after the question.
struct Prompt {
  std::string name;
  std::string reply;
};

std::optional<Prompt> PromptOf(const ScreenSnapshot& screen) {
  if (!Shows(screen, MovePrompt)) return std::nullopt;
  const std::string line =
      TextFrom(screen, MovePrompt.row, MovePrompt.column + static_cast<int>(MovePrompt.text.size()));
  const std::size_t question = line.find(PromptQuestion);
  if (question == std::string::npos) return std::nullopt;
  return Prompt{line.substr(0, question), Trimmed(line.substr(question + PromptQuestion.size()))};
}

}  // namespace

std::string RowText(const ScreenSnapshot& screen, int row) {
  std::string text;
  for (int column = 0; column < ScreenColumns; ++column) {
    const std::uint8_t code = screen.CharAt(column, row);
    utf8::Append(text, UnicodeOfCp437(code));  // 0 shows as a blank too
  }
  const std::size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

std::vector<std::string> Announcer::Observe(const ScreenSnapshot& screen, Waiting waiting) {
  std::vector<std::string> say;

  const bool names = Shows(screen, NameHeading);
  if (names && !names_) {
    say.push_back(TextFrom(screen, NameHeading.row, NameHeading.column, NamePopupEnd) + " " +
                  TextFrom(screen, NameHeading.row + 1, NameHeading.column, NamePopupEnd));
    nameField_ = -1;
  }
  names_ = names;
  if (names && waiting == Waiting::Key) {
    const int field = screen.cursorRow - FirstNameFieldRow;
    if (field >= 0 && field < NameFields && field != nameField_) say.push_back("Player " + std::to_string(field + 1));
    nameField_ = field;
  }

  const bool dummy = Shows(screen, Dummy);
  if (dummy && !dummy_) say.emplace_back(Dummy.text);
  dummy_ = dummy;

  const std::optional<Prompt> prompt = PromptOf(screen);
  if (!prompt || dummy) {
    // A rejected reply is followed by the prompt written anew.
    prompt_ = called_ = false;
  } else if (prompt->reply.empty()) {
    if (!prompt_) say.push_back(std::string(MovePrompt.text) + prompt->name + std::string(PromptQuestion));
    prompt_ = true;
    called_ = false;
  } else if (waiting == Waiting::Other && !called_) {
    // The reply stands and the program has moved on with it.
    say.push_back(prompt->name + " calls " + prompt->reply);
    called_ = true;
    prompt_ = false;  // the next prompt is a new turn
  }

  const bool winner = Shows(screen, Winner);
  if (winner && !winner_) say.push_back(TextFrom(screen, Winner.row, Winner.column));
  winner_ = winner;

  const bool playAgain = Shows(screen, PlayAgain);
  if (playAgain && !playAgain_) say.push_back(TextFrom(screen, PlayAgain.row, PlayAgain.column, PlayAgainPopupEnd));
  playAgain_ = playAgain;

  return say;
}

}  // namespace pc::web
