// The web page's text for screen readers: the rows as text, and what the
// live region announces as a game goes on; browser keys as the PC's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/web/keys.h"
#include "hosts/web/reader.h"
#include "pc/snapshot.h"

namespace {

using pc::web::Announcer;
using pc::web::Waiting;
using Lines = std::vector<std::string>;

// A blank screen with texts put at 1-based columns and rows, as the game addresses them.
class Screen {
 public:
  Screen() {
    for (std::size_t i = 0; i < pc::ScreenBytes; i += 2) {
      screen_.cells[i] = ' ';
      screen_.cells[i + 1] = 0x07;
    }
  }
  Screen& Put(int column, int row, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      screen_.cells[pc::CellOffset(column - 1 + static_cast<int>(i), row - 1)] = static_cast<std::uint8_t>(text[i]);
    }
    return *this;
  }
  Screen& Clear(int column, int row, int length) { return Put(column, row, std::string(length, ' ')); }
  Screen& Cursor(int column, int row) {
    screen_.cursorColumn = column - 1;
    screen_.cursorRow = row - 1;
    return *this;
  }
  const pc::ScreenSnapshot& snapshot() const { return screen_; }

 private:
  pc::ScreenSnapshot screen_;
};

const std::string Prompt = "It's your turn, Ann. Which number do you choose? ";
const std::string ComputerPrompt =
    "It's your turn, \x01"
    "Computer\x01. Which number do you choose? ";

TEST(WebReader, RowsAreUnicodeTextWithoutTrailingBlanks) {
  Screen screen;
  screen.Put(1, 1, "\xC9\xCD\xBB Veln").Put(80, 2, "\x01").Put(3, 3, std::string("a\0b", 3));
  EXPECT_EQ(pc::web::RowText(screen.snapshot(), 0), "╔═╗ Veln");
  EXPECT_EQ(pc::web::RowText(screen.snapshot(), 1), std::string(79, ' ') + "☺");
  EXPECT_EQ(pc::web::RowText(screen.snapshot(), 2), "  a b");  // NUL shows as a blank
  EXPECT_EQ(pc::web::RowText(screen.snapshot(), 3), "");
}

// One game's moments as the host sees them at its waits, and what is said at each.
TEST(WebReader, AnnouncesPromptsRepliesDummyAndTheWinnerOnce) {
  Announcer announcer;
  Screen screen;
  const auto observe = [&](Waiting waiting) { return announcer.Observe(screen.snapshot(), waiting); };

  screen.Put(15, 5, " Enter the name of player, ").Put(15, 6, " Hit enter after last name is entered.");
  screen.Put(66, 5, "|  |").Cursor(19, 7);  // a board beside the pop-up is not read with it
  EXPECT_EQ(observe(Waiting::Key),
            (Lines{"Enter the name of player, Hit enter after last name is entered.", "Player 1"}));
  EXPECT_EQ(observe(Waiting::Key), Lines{});
  screen.Put(19, 7, "Ann").Cursor(19, 8);
  EXPECT_EQ(observe(Waiting::Key), Lines{"Player 2"});

  screen = Screen();
  screen.Put(5, 23, Prompt).Cursor(54, 23);
  EXPECT_EQ(observe(Waiting::Key), Lines{"It's your turn, Ann. Which number do you choose?"});
  screen.Put(54, 23, "x");
  EXPECT_EQ(observe(Waiting::Key), Lines{});  // still typing
  screen.Put(60, 24, "Dummy!");
  EXPECT_EQ(observe(Waiting::Other), Lines{"Dummy!"});  // at the first bell: the reply is not called
  EXPECT_EQ(observe(Waiting::Other), Lines{});          // the second bell
  screen.Clear(60, 24, 6).Clear(5, 23, 76).Put(5, 23, Prompt);
  EXPECT_EQ(observe(Waiting::Key), Lines{"It's your turn, Ann. Which number do you choose?"});
  screen.Put(54, 23, "1");
  EXPECT_EQ(observe(Waiting::Key), Lines{});
  screen.Clear(54, 23, 1);  // Backspace: the same prompt is not said again
  EXPECT_EQ(observe(Waiting::Key), Lines{});
  screen.Put(54, 23, "12");
  EXPECT_EQ(observe(Waiting::Other), Lines{"Ann calls 12"});  // the marking sweep began
  EXPECT_EQ(observe(Waiting::Other), Lines{});

  screen.Clear(5, 23, 76).Put(5, 23, ComputerPrompt);
  EXPECT_EQ(observe(Waiting::Other), Lines{"It's your turn, ☺Computer☺. Which number do you choose?"});  // it thinks
  screen.Put(61, 23, " 7");
  EXPECT_EQ(observe(Waiting::Other), Lines{"☺Computer☺ calls 7"});

  screen.Clear(1, 23, 80).Put(15, 23, "The winner is Ann!");
  EXPECT_EQ(observe(Waiting::Key), Lines{"The winner is Ann!"});
  EXPECT_EQ(observe(Waiting::Key), Lines{});
  screen.Put(15, 7, " Play again (same players)? ").Put(55, 7, "3");
  EXPECT_EQ(observe(Waiting::Key), Lines{"Play again (same players)?"});
}

using pc::keyboard::Modifier;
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
    const auto stroke = pc::web::StrokeOf(c.code, c.modifiers, c.typed);
    EXPECT_EQ(stroke, c.expected);
    if (stroke) {
      EXPECT_GE(pc::web::PackStroke(*stroke), 0);
      EXPECT_EQ(pc::web::UnpackStroke(pc::web::PackStroke(*stroke)), *stroke);
    }
  }
}

}  // namespace
