// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The renderer's output played on a small model of an ANSI terminal: what
// the terminal ends up showing must be what screen memory holds, and each
// present sends only what changed.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "hosts/terminal/glyphs.h"
#include "hosts/terminal/renderer.h"
#include "hosts/terminal/sizenotice.h"
#include "hosts/text/codepage437.h"

namespace {

using namespace hosts::terminal;
// The model has the machine's own screen size, so a row and column mean the same cell in the model
// and in screen memory.
constexpr int Columns = pc::ScreenColumns;
constexpr int Rows = pc::ScreenRows;

// Just enough of a terminal for the sequences TerminalCodes::Ansi sends:
// cursor moves, SGR colours and attributes, the cursor's visibility and
// the line-drawing set. Any other control byte is a fault.
class AnsiModel {
 public:
  // The defaults are a cell as a clear leaves it: a blank in the terminal's own colours, for which
  // -1 stands, since no colour number is negative.
  struct Cell {
    char32_t ch = U' ';
    int foreground = -1;
    int background = -1;
    bool bold = false;
  };
  // Cells, cursor and attributes outlast the call. A test can therefore play a full picture first
  // and then only the updates, as a real terminal would receive them. A character or sequence must
  // not be split between two calls.
  void Play(const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      // Without the unsigned cast, UTF-8 bytes would be negative where char is signed and would
      // fall into the control byte branch.
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1B) {
        i = Escape(bytes, i);
      } else if (b == 0x0E || b == 0x0F) {  // shift out to the line-drawing set and back
        acs_ = b == 0x0E;
        ++i;
      } else if (b < 0x20 || b == 0x7F) {
        // ADD_FAILURE records the fault and goes on, so the byte has to be skipped here or the
        // loop would not end.
        ADD_FAILURE() << "raw control byte " << int(b) << " reached the terminal";
        ++i;
      } else {
        char32_t ch = b;
        int length = 1;
        // The tests run from the longest form down, because a byte of 0xF0 or more also passes the
        // two below. The mask keeps the lead byte's payload bits.
        if (b >= 0xF0) {
          ch = b & 0x07;
          length = 4;
        } else if (b >= 0xE0) {
          ch = b & 0x0F;
          length = 3;
        } else if (b >= 0xC0) {
          ch = b & 0x1F;
          length = 2;
        }
        // Each further byte adds six bits. For E2 94 80 the value goes 0x02, 0x94, 0x2500, which
        // is ─.
        for (int k = 1; k < length; ++k) ch = (ch << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        i += length;
        // Only q, the horizontal line, is translated, so a test that draws another line character
        // through this set would see the plain letter.
        if (acs_ && ch == U'q') ch = U'─';
        Put(ch);
      }
    }
  }
  const Cell& At(int row, int column) const { return cells_[row * Columns + column]; }
  int cursorRow = 0, cursorColumn = 0;
  bool cursorVisible = true;

 private:
  // The check returns before the write, so a bad cursor position fails the test instead of writing
  // outside the array.
  void Put(char32_t ch) {
    ASSERT_TRUE(cursorRow < Rows && cursorColumn < Columns) << "drawn outside the screen";
    cells_[cursorRow * Columns + cursorColumn] = {ch, foreground_, background_, bold_};
    // In the last column the cursor stays put and does not wrap, so the next row is reached only
    // by a cursor move.
    if (cursorColumn < Columns - 1) ++cursorColumn;
  }
  // Takes the index of the ESC and returns the index just past the sequence, from where Play goes
  // on.
  std::size_t Escape(const std::string& bytes, std::size_t i) {
    if (bytes[i + 1] == '(') {
      // ESC ( 0 turns the line-drawing set on, and any other letter, such as B, turns it off.
      acs_ = bytes[i + 2] == '0';
      return i + 3;
    }
    if (bytes[i + 1] == ')') return i + 3;  // what shift out selects: the line-drawing set here
    EXPECT_EQ(bytes[i + 1], '[');
    std::size_t end = i + 2;
    while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
    // For ESC [ 5;9H the parameters are "5;9" and the final byte is H.
    const std::string parameters = bytes.substr(i + 2, end - i - 2);
    // If the bytes run out first, this reads the string's closing zero, which matches no branch
    // and is reported as an unexpected sequence.
    const char final = bytes[end];
    std::vector<int> numbers;
    std::string digits;
    // The added semicolon closes the last number. Empty parameters give a single 0, so ESC [ m
    // resets and ESC [ H goes home. Other marks, such as ?, are passed over.
    for (const char c : parameters + ";") {
      if (c == ';') {
        numbers.push_back(digits.empty() ? 0 : std::stoi(digits));
        digits.clear();
      } else if (c >= '0' && c <= '9')
        digits += c;
    }
    if (final == 'H') {
      // The terminal counts from 1 and the model from 0; a missing or zero number means the first
      // row or column.
      cursorRow = numbers.size() > 0 && numbers[0] > 0 ? numbers[0] - 1 : 0;
      cursorColumn = numbers.size() > 1 && numbers[1] > 0 ? numbers[1] - 1 : 0;
    } else if (final == 'J') {
      // Every J clears the whole screen, whatever its parameter, and leaves the cursor where it
      // is.
      cells_.fill({});
    } else if (final == 'l' || final == 'h') {
      // Any mode set or reset is taken for the cursor's, as the mode number is not looked at.
      cursorVisible = final == 'h';
    } else if (final == 'm') {
      // One sequence may carry several settings, and they apply from left to right. Numbers
      // without a branch here, such as those for underline and reverse, are ignored.
      for (std::size_t k = 0; k < numbers.size(); ++k) {
        const int n = numbers[k];
        if (n == 0) {
          foreground_ = background_ = -1;
          bold_ = false;
        } else if (n == 1)
          bold_ = true;
        else if (n == 38 || n == 48) {
          (n == 38 ? foreground_ : background_) = numbers[k + 2];
          // The colour number is the third of 38;5;n. Skipping both extra numbers keeps n from
          // being read as a setting of its own: in 38;5;1 the 1 would otherwise switch bold on.
          k += 2;
        } else if (n >= 30 && n <= 37)
          foreground_ = n - 30;
        else if (n >= 40 && n <= 47)
          background_ = n - 40;
        else if (n >= 90 && n <= 97)
          foreground_ = n - 90 + 8;
      }
    } else {
      ADD_FAILURE() << "unexpected sequence ending in " << final;
    }
    return end + 1;
  }
  std::array<Cell, Columns * Rows> cells_{};
  int foreground_ = -1, background_ = -1;
  bool bold_ = false;
  bool acs_ = false;
};

// Screen memory as the machine keeps it: two bytes a cell, the character at the even offset and
// its attribute after it. It starts out as blanks in 0x07, light grey on black.
struct Screen {
  std::array<std::uint8_t, pc::ScreenBytes> bytes{};
  Screen() {
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
      bytes[i] = ' ';
      bytes[i + 1] = 0x07;
    }
  }
  // CellOffset takes the column first, the other way round from this method.
  void Set(int row, int column, std::uint8_t code, std::uint8_t attribute) {
    bytes[pc::CellOffset(column, row)] = code;
    bytes[pc::CellOffset(column, row) + 1] = attribute;
  }
  pc::ScreenSnapshot At(int cursorRow, int cursorColumn) const {
    pc::ScreenSnapshot shot;
    shot.cells = bytes;
    shot.cursorRow = cursorRow;
    shot.cursorColumn = cursorColumn;
    return shot;
  }
};

// Output is new for each call, so the string holds only what this present sent.
// TerminalCodes::Ansi asks for no padding, so a pause would be an error; tests that expect pauses
// call the renderer directly.
std::string Present(Renderer& renderer, const pc::ScreenSnapshot& screen, bool blinkOn = true) {
  Output out;
  renderer.Present(screen, blinkOn, out);
  EXPECT_TRUE(out.pauses().empty());
  return out.bytes();
}

TEST(TerminalRenderer, TheTerminalShowsScreenMemoryAndOnlyChangesAreSent) {
  Renderer renderer(TerminalCodes::Ansi(256), ColourDepth::Xterm256, true);
  AnsiModel terminal;
  Screen screen;
  // The fixed seed lets a failing round be repeated.
  std::mt19937 random(7);
  // The first present has nothing to compare with and paints everything, which gives the model its
  // starting picture.
  const std::string full = Present(renderer, screen.At(0, 0));
  terminal.Play(full);
  EXPECT_TRUE(Present(renderer, screen.At(0, 0)).empty()) << "nothing changed, nothing sent";

  for (int round = 0; round < 50; ++round) {
    // Between 0 and 19 cells change a round. The attributes set below keep bit 7 clear, so no cell
    // blinks while the picture is compared.
    const int changes = static_cast<int>(random() % 20);
    for (int k = 0; k < changes; ++k)
      screen.Set(static_cast<int>(random() % Rows), static_cast<int>(random() % Columns),
                 static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random() & 0x7F));
    const std::string update = Present(renderer, screen.At(round % Rows, round % Columns));
    // The bound allows 40 bytes for each changed cell and 20 for placing the cursor. With 19
    // changes that is 780 bytes, too few for repainting the screen.
    EXPECT_LE(update.size(), 40u * changes + 20) << "round " << round;
    terminal.Play(update);
    for (int row = 0; row < Rows; ++row) {
      for (int column = 0; column < Columns; ++column) {
        const std::uint8_t code = screen.bytes[pc::CellOffset(column, row)];
        const std::uint8_t attribute = screen.bytes[(row * Columns + column) * 2 + 1];
        // The expected colours come from StyleOf, so this checks that they reach the terminal, not
        // whether they were well chosen.
        const CellStyle style = StyleOf(attribute, ColourDepth::Xterm256);
        const AnsiModel::Cell& shown = terminal.At(row, column);
        // ASSERT stops at the first wrong cell; one lost cursor move would otherwise report
        // hundreds of them.
        ASSERT_EQ(shown.ch, hosts::UnicodeOfCp437(code)) << row << "," << column;
        ASSERT_EQ(shown.foreground, style.foreground) << row << "," << column;
        ASSERT_EQ(shown.background, style.background) << row << "," << column;
      }
    }
    // Drawing moves the cursor about, so it has to be put back in the machine's place after the
    // last cell.
    EXPECT_EQ(terminal.cursorRow, round % Rows);
    EXPECT_EQ(terminal.cursorColumn, round % Columns);
  }
}

TEST(TerminalRenderer, BlinkingCellsComeAndGoAlone) {
  Renderer renderer(TerminalCodes::Ansi(16), ColourDepth::Sixteen, true);
  AnsiModel terminal;
  Screen screen;
  // Bit 7 of 0x8E asks for blinking; the rest, 0x0E, is yellow on black.
  screen.Set(3, 10, 'X', 0x8E);
  terminal.Play(Present(renderer, screen.At(0, 0), true));
  EXPECT_EQ(terminal.At(3, 10).ch, U'X');
  EXPECT_TRUE(renderer.ShowsBlinking());
  const std::string off = Present(renderer, screen.At(0, 0), false);
  terminal.Play(off);
  EXPECT_EQ(terminal.At(3, 10).ch, U' ');
  EXPECT_LT(off.size(), 30u) << "only the blinking cell is sent again";
  terminal.Play(Present(renderer, screen.At(0, 0), true));
  EXPECT_EQ(terminal.At(3, 10).ch, U'X');

  screen.Set(3, 10, ' ', 0x8E);  // a blinking blank shows no change
  // ShowsBlinking answers for the last present, so the changed cell has to be presented before
  // asking.
  Present(renderer, screen.At(0, 0));
  EXPECT_FALSE(renderer.ShowsBlinking());
}

TEST(TerminalRenderer, EightColoursUseBoldForBrightText) {
  Renderer renderer(TerminalCodes::Ansi(8), ColourDepth::Eight, true);
  AnsiModel terminal;
  Screen screen;
  // 0x1E is colour 14 on colour 1. The PC and ANSI swap the red and blue bits, so background 1
  // becomes 4, and 14 is 6 plus the bright bit: 6 becomes 3, and bold stands for the brightness.
  screen.Set(0, 0, 'Y', 0x1E);
  screen.Set(0, 1, 'b', 0x06);
  terminal.Play(Present(renderer, screen.At(5, 5)));
  EXPECT_EQ(terminal.At(0, 0).foreground, 3);
  EXPECT_EQ(terminal.At(0, 0).background, 4);
  EXPECT_TRUE(terminal.At(0, 0).bold);
  EXPECT_FALSE(terminal.At(0, 1).bold);
}

TEST(TerminalRenderer, MonochromeHidesBlackOnBlack) {
  Renderer renderer(TerminalCodes::Ansi(0), ColourDepth::Monochrome, true);
  AnsiModel terminal;
  Screen screen;
  // Black on black hides text on a PC. Without colours the S would become readable, so it has to
  // be sent as a blank.
  screen.Set(2, 2, 'S', 0x00);
  screen.Set(2, 3, 'V', 0x07);
  terminal.Play(Present(renderer, screen.At(0, 0)));
  EXPECT_EQ(terminal.At(2, 2).ch, U' ');
  EXPECT_EQ(terminal.At(2, 3).ch, U'V');
}

TEST(TerminalRenderer, WithoutUtf8LinesUseTheLineDrawingSet) {
  Screen screen;
  screen.Set(0, 0, 0xC4, 0x07);  // ─
  screen.Set(0, 1, 'A', 0x07);
  screen.Set(0, 2, 0x82, 0x07);  // é has no narrow form but e
  Renderer withAcs(TerminalCodes::Ansi(8), ColourDepth::Eight, false);
  AnsiModel terminal;
  terminal.Play(Present(withAcs, screen.At(0, 0)));
  EXPECT_EQ(terminal.At(0, 0).ch, U'─');
  EXPECT_EQ(terminal.At(0, 1).ch, U'A');
  EXPECT_EQ(terminal.At(0, 2).ch, U'e');

  // With no strings for entering and leaving the line-drawing set, the renderer has to fall back
  // to plain ASCII, and the line becomes a hyphen.
  TerminalCodes plain = TerminalCodes::Ansi(8);
  plain.enterAcs.clear();
  plain.exitAcs.clear();
  Renderer withoutAcs(plain, ColourDepth::Eight, false);
  AnsiModel second;
  second.Play(Present(withoutAcs, screen.At(0, 0)));
  EXPECT_EQ(second.At(0, 0).ch, U'-');
}

TEST(TerminalRenderer, NoCellEverSendsAControlByte) {
  Screen screen;
  // All 256 codes are laid out over the first rows, code 255 at row 3, column 15. Codes below 32
  // and 127 are pictures in code page 437 but control bytes to a terminal, so they need a
  // substitute both with and without UTF-8.
  for (int code = 0; code < 256; ++code)
    screen.Set(code / Columns, code % Columns, static_cast<std::uint8_t>(code), 0x07);
  for (const bool utf8 : {true, false}) {
    Renderer renderer(TerminalCodes::Ansi(8), ColourDepth::Eight, utf8);
    AnsiModel terminal;  // fails on any raw control byte
    terminal.Play(Present(renderer, screen.At(0, 0)));
  }
}

TEST(TerminalRenderer, CursorFollowsTheMachine) {
  Renderer renderer(TerminalCodes::Ansi(8), ColourDepth::Eight, true);
  AnsiModel terminal;
  Screen screen;
  terminal.Play(Present(renderer, screen.At(4, 7)));
  EXPECT_TRUE(terminal.cursorVisible);
  // Row 4, column 8 counted from 0 is 5;9 to the terminal. The exact string shows that no cell or
  // attribute goes along.
  EXPECT_EQ(Present(renderer, screen.At(4, 8)), "\x1b[5;9H") << "a cursor move alone";
  pc::ScreenSnapshot hidden = screen.At(4, 8);
  hidden.cursorVisible = false;
  terminal.Play(Present(renderer, hidden));
  EXPECT_FALSE(terminal.cursorVisible);
  EXPECT_TRUE(Present(renderer, hidden).empty());
  // Invalidate makes the renderer forget what it believes is on the terminal, so the next present
  // paints even unchanged cells.
  renderer.Invalidate();
  EXPECT_GT(Present(renderer, hidden).size(), 2000u) << "after a clear everything is sent";
}

// Capability strings as the vt100 and vt220 entries have them, padding
// included: "$<5>" asks terminfo's output routine for a pause and is never
// bytes for the terminal.
TEST(TerminalRenderer, PaddingIsNeverSent) {
  // Pairs of the set's letter and the byte to send for it. Each letter stands for itself here, so
  // a horizontal line goes out as q.
  const std::string acsc = "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  // This entry switches sets with shift out and shift in, which works only once enacs has loaded
  // the line-drawing set. Its sgr0 holds a shift in as well, so resetting the attributes also
  // leaves that set.
  const TerminfoEntry vt100{{{"clear", "\x1b[H\x1b[J$<50>"},
                             {"sgr0", "\x1b[m\x0f$<2>"},
                             {"bold", "\x1b[1m$<2>"},
                             {"smul", "\x1b[4m$<2>"},
                             {"rev", "\x1b[7m$<2>"},
                             {"cup", "\x1b[%i%p1%d;%p2%dH$<5>"},
                             {"enacs", "\x1b(B\x1b)0"},
                             {"smacs", "\x0e"},
                             {"rmacs", "\x0f"},
                             {"acsc", acsc}},
                            {},
                            {"xon"}};
  TerminfoEntry vt220 = vt100;
  // This entry selects the set directly with ESC ( 0. A shift in would not undo that, so rmacs and
  // sgr0 have to change along with smacs.
  vt220.strings["smacs"] = "\x1b(0$<2>";
  vt220.strings["rmacs"] = "\x1b(B$<4>";
  vt220.strings["sgr0"] = "\x1b[m\x1b(B";
  TerminfoEntry withoutFlowControl = vt220;
  // Clearing the flags removes xon. Without flow control the terminal cannot hold the host back,
  // so the padding has to become real pauses.
  withoutFlowControl.flags.clear();

  Screen screen;
  // Three kinds of content exercise the padded strings: a bright name ending at column 18, a run
  // of three line characters, and reverse cells with gaps between them.
  for (int column = 0; column < 3; ++column) {
    screen.Set(4, 16 + column, "Ann"[column], 0x0F);
    screen.Set(2, column, 0xC4, 0x07);  // ─
    screen.Set(6, column * 2, 'x', 0x70);
  }
  const struct {
    const char* what;
    const TerminfoEntry& entry;
    bool utf8;
    bool pauses;
  } cases[] = {
      {"vt100", vt100, false, false},
      {"vt220", vt220, false, false},
      {"vt220 in UTF-8", vt220, true, false},
      {"vt220 without flow control", withoutFlowControl, false, true},
  };
  for (const auto& c : cases) {
    // Speed and the last argument are the same for all rows, so only the entry decides whether
    // there are pauses.
    const TerminalCodes codes = TerminalCodes::FromEntry(c.entry, PausesForPadding(c.entry, 9600, false));
    Renderer renderer(codes, ColourDepth::Monochrome, c.utf8);
    Output out;
    renderer.Present(screen.At(4, 19), true, out);
    EXPECT_EQ(out.bytes().find("$<"), std::string::npos) << c.what;
    // Nothing drawn on this screen contains a >, so one in the output would be the tail of a
    // padding mark.
    EXPECT_EQ(out.bytes().find('>'), std::string::npos) << c.what;
    AnsiModel terminal;
    terminal.Play(out.bytes());
    EXPECT_EQ(terminal.cursorRow, 4) << c.what;
    // The name fills columns 16 to 18. A padding mark printed as text would push the cursor past
    // 19.
    EXPECT_EQ(terminal.cursorColumn, 19) << c.what << ": the cursor right after the name";
    for (int row = 0; row < Rows; ++row) {
      for (int column = 0; column < Columns; ++column) {
        const std::uint8_t code = screen.bytes[pc::CellOffset(column, row)];
        ASSERT_EQ(terminal.At(row, column).ch, hosts::UnicodeOfCp437(code)) << c.what << " at " << row << "," << column;
      }
    }
    if (!c.pauses) {
      EXPECT_TRUE(out.pauses().empty()) << c.what;
      continue;
    }
    // Each cursor move and each switch into the line-drawing set pauses right after it.
    int moves = 0;
    int acs = 0;
    for (const Output::Pause& pause : out.pauses()) {
      // A pause records how many bytes go out before it, so the text up to there must end in the
      // string that asked for it.
      const std::string before = out.bytes().substr(0, pause.at);
      moves += pause.us == 5000 && before.ends_with("H");
      // Bold and reverse ask for 2 ms too, so the length alone does not tell; the ending ESC ( 0
      // does.
      acs += pause.us == 2000 && before.ends_with("\x1b(0");
    }
    EXPECT_GE(moves, 4) << c.what;
    // The three line characters stand side by side, so one switch into the set has to serve them
    // all.
    EXPECT_EQ(acs, 1) << c.what;
  }
}

TEST(TerminalSizeNotice, SaysWhatIsNeededAndWhatWasFound) {
  // 80 by 25 is the smallest size that fits; one column or one row less does not.
  EXPECT_TRUE(Fits({80, 25}));
  EXPECT_TRUE(Fits({132, 50}));
  EXPECT_FALSE(Fits({79, 25}));
  EXPECT_FALSE(Fits({80, 24}));
  for (const TerminalSize size : {TerminalSize{60, 20}, TerminalSize{12, 30}, TerminalSize{5, 3}}) {
    const std::vector<std::string> lines = SizeNotice("Veln", size);
    std::string all;
    for (const std::string& line : lines) {
      // A line wider than the terminal would wrap and push the notice past the rows it has.
      EXPECT_LE(line.size(), static_cast<std::size_t>(size.columns));
      // The lines are joined without a separator, so a size that was broken across two lines is
      // still found.
      all += line;
    }
    EXPECT_LE(lines.size(), static_cast<std::size_t>(size.rows));
    // The 5 by 3 terminal has room for only 15 characters, so there the notice must fit but need
    // not name both sizes.
    if (size.rows >= 10) {
      EXPECT_NE(all.find("80x25"), std::string::npos);
      EXPECT_NE(all.find(std::to_string(size.columns) + "x" + std::to_string(size.rows)), std::string::npos);
    }
  }
}

}  // namespace
