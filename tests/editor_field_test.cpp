// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The field editor: each rule of its key table as a key sequence on a
// starting text, and the way editing ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor.h"
#include "hosts/headless/headless.h"
#include "hosts/keyboard/keytable.h"
#include "pc/keys.h"
#include "screen/console.h"
#include "screen/screenutil.h"
#include "support.h"

using testing_support::RunOn;

namespace {

using Keys = std::vector<pc::Key>;

// Scripted keys are fed to EditField on a row of dots, and everything it leaves is compared: text,
// cells, colours, cursor, tones and last key. Edit is the common path for both case tables. It
// queues the whole script first, so when the keys run out before a terminator the machine halts
// with the editor still waiting, and the state at that moment can be examined. The key table
// expects that halt; the terminator table expects a normal return.
Keys Typed(std::string_view text) {
  Keys keys;
  for (const char c : text) keys.push_back(hosts::keyboard::KeyOf(static_cast<std::uint8_t>(c)));
  return keys;
}
// The left side is taken by value and extended, so sequences can be chained from temporaries, and
// the keys are pressed in reading order.
Keys operator+(Keys keys, const Keys& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}
// Needs a capital letter: S gives 83 - 65 + 1 = 19, while a lower-case s would give 51, the digit
// 3.
pc::Key Ctrl(char letter) { return hosts::keyboard::KeyOf(static_cast<std::uint8_t>(letter - 'A' + 1)); }

const pc::Key Left = pc::ExtendedKey(pc::scan::Left);
const pc::Key Right = pc::ExtendedKey(pc::scan::Right);
const pc::Key Home = pc::ExtendedKey(pc::scan::Home);
const pc::Key End = pc::ExtendedKey(pc::scan::End);
const pc::Key Del = pc::ExtendedKey(pc::scan::Delete);
// Unlike the keys above, these three arrive as a single character code and not as a zero followed
// by a scan code.
const pc::Key Backspace = hosts::keyboard::KeyOf(8);
const pc::Key Enter = hosts::keyboard::KeyOf(13);
const pc::Key Esc = hosts::keyboard::KeyOf(27);

CodeSet Codes(std::string_view codes) {
  CodeSet set;
  // The cast keeps characters above 127 in the range 128 to 255 where char is signed; without it
  // they would become negative indexes.
  for (const char c : codes) set.set(static_cast<std::uint8_t>(c));
  return set;
}
CodeSet CodesFrom(int first, int last) {
  CodeSet set;
  // Both ends are included. The counter is an int so that a range up to 255 can end; an eight-bit
  // counter would wrap to 0 and loop forever.
  for (int code = first; code <= last; ++code) set.set(static_cast<std::size_t>(code));
  return set;
}
// The characters of a name, as the name entry gives them.
const CodeSet NameLike = CodesFrom(32, 127);
const CodeSet Digits = CodesFrom('0', '9');

// The field sits in the middle of a row of dots in light grey on black: the
// dots show which cells the editor never wrote.
constexpr int FieldColumn = 5;
constexpr int FieldRow = 3;
constexpr std::uint8_t FieldAttribute = 0x71;  // 1 on 15, which shows as 1 on 7
constexpr std::uint8_t DotAttribute = 0x07;

// The tests fill this by position and leave off the tail, so the order of the members matters.
// Left out, the terminators are Enter and Esc.
struct Field {
  std::string text;
  std::uint8_t maxLength = 20;
  CodeSet accepted = NameLike;
  CodeSet terminators = Codes("\r\x1b");
};

struct Outcome {
  int exitCode = -1;
  bool halted = false;
  std::string text;  // as EditField left it, also when the machine halted in it
  std::uint8_t lastKey = 0;
  int cursorColumn = 0;
  std::string cells;  // the field and one cell each side of it
  std::vector<hosts::Tone> tones;
};

Outcome Edit(Field field, const Keys& keys) {
  hosts::HeadlessPc host;
  // All keys are queued before the run, because the program has no way to get more once it waits.
  for (const pc::Key& key : keys) host.Press(key);
  Outcome out;
  // EditField works directly on this string, so the text reached so far survives even when the
  // machine halts inside the editor.
  out.text = field.text;
  out.exitCode = RunOn(host, [&] {
    MoveCursor(1, FieldRow);
    // Eighty dots fill the row exactly; the cursor wraps to the next row without scrolling, as the
    // field is far from the bottom.
    WriteText(std::string(80, '.'));
    EditField(out.text, field.maxLength, FieldColumn, FieldRow, field.accepted, field.terminators, 1, 15, out.lastKey);
  });
  out.halted = host.Halted();
  out.cursorColumn = host.CursorColumn();
  out.cells = host.Text(FieldColumn - 1, FieldRow, field.maxLength + 2);
  for (int column = FieldColumn - 1; column <= FieldColumn + field.maxLength; ++column) {
    // A dot means the editor never wrote the cell, so no test text may contain one. Blanks count
    // as written and must carry the field's colours, while the cells on either side must keep
    // those of the dots.
    const bool written = host.CharAt(column, FieldRow) != '.';
    EXPECT_EQ(host.AttrAt(column, FieldRow), written ? FieldAttribute : DotAttribute) << "column " << column;
  }
  out.tones = host.Tones();
  return out;
}

// The cells expected: the text shown, so many blanks after it, and the rest
// of the field as it was.
std::string Cells(const std::string& shown, int blanks, int maxLength = 20) {
  // For "acd" with one blank in a field of 20, this gives "acd " and then 16 dots, with one more
  // dot at each end. Text and blanks together must not exceed the field length, or the unsigned
  // subtraction below wraps around.
  const std::string field = shown + std::string(static_cast<std::size_t>(blanks), ' ');
  return "." + field + std::string(static_cast<std::size_t>(maxLength) - field.size(), '.') + ".";
}

void ExpectBeeps(const std::vector<hosts::Tone>& tones, std::size_t beeps, const char* name) {
  // A wrong count leaves only this helper, so the caller still goes on to its remaining cases.
  ASSERT_EQ(tones.size(), beeps) << name;
  for (const hosts::Tone& tone : tones) {
    EXPECT_EQ(tone.hz, 220u) << name;
    EXPECT_DOUBLE_EQ(tone.durationMs, 200) << name;
  }
}

// Exactly as long as the default field of 20, so one more character has no room.
const std::string Full = "ABCDEFGHIJKLMNOPQRST";

// The keys are typed and the editor then waits for the next one: the
// cursor stands at Column + CursorPos.
struct KeyCase {
  const char* name;
  std::string start;
  Keys keys;
  std::string text;
  // Counts from 0, in front of the first character, up to the field length, behind the last one of
  // a full field.
  int cursorPos;
  std::string shown;
  // Tells how much the editor redrew: a deletion writes one blank, while replacing the old text or
  // Ctrl-Y blanks the whole rest of the field.
  int blanks;
  std::size_t beeps;
  std::uint8_t maxLength = 20;
  CodeSet accepted = NameLike;
};

TEST(EditorField, KeyTable) {
  // Only an accepted character as the very first key replaces the old text. Any other first key
  // keeps it, even one that is refused: on "12" in a digits field the a beeps, then 5 is inserted
  // in front, giving "512". Insertion into a full field pushes the last character out, but behind
  // the last character there is nothing to push, so the key beeps. Ctrl-Y blanks from the cursor
  // on, 17 cells when three of twenty are kept.
  const KeyCase cases[] = {
      {"the first key typed replaces the old text", "Anna", Typed("B"), "B", 1, "B", 19, 0},
      {"End first, then typing appends", "Anna", Keys{End} + Typed("B"), "AnnaB", 5, "AnnaB", 0, 0},
      {"Right first, then typing inserts", "Anna", Keys{Right} + Typed("x"), "Axnna", 2, "Axnna", 0, 0},
      {"a first key that moves nothing still keeps the text", "Anna", Keys{Left} + Typed("x"), "xAnna", 1, "xAnna", 0,
       0},
      {"a refused first key keeps the text too", "12", Typed("a5"), "512", 1, "512", 0, 1, 20, Digits},
      {"a full field drops its last character on insertion", Full, Keys{Right, Right, Right, Right} + Typed("x"),
       "ABCDxEFGHIJKLMNOPQRS", 5, "ABCDxEFGHIJKLMNOPQRS", 0, 0},
      {"in front of the twentieth character, typing takes its place", Full, Keys{End, Left} + Typed("x"),
       "ABCDEFGHIJKLMNOPQRSx", 20, "ABCDEFGHIJKLMNOPQRSx", 0, 0},
      {"behind the twentieth character, typing beeps", Full, Keys{End} + Typed("x"), Full, 20, Full, 0, 1},
      {"a printable key outside the accepted set beeps", "12", Keys{End} + Typed("a"), "12", 2, "12", 0, 1, 20, Digits},
      {"with MaxLength 0 every printable key beeps", "", Typed("a "), "", 0, "", 0, 2, 0},
      {"Left, Ctrl-S and Backspace at the start do nothing", "abc", Keys{Left, Ctrl('S'), Backspace}, "abc", 0, "abc",
       0, 0},
      {"Right, Ctrl-D, Del and Ctrl-G at the end do nothing", "abc", Keys{End, Right, Ctrl('D'), Del, Ctrl('G')}, "abc",
       3, "abc", 0, 0},
      {"Left and Ctrl-S go back, Right and Ctrl-D forward", "abcd",
       Keys{End, Left, Ctrl('S'), Ctrl('S'), Right, Ctrl('D')} + Typed("x"), "abcxd", 4, "abcxd", 0, 0},
      {"Home and End", "abcd", Keys{End, Home} + Typed("x"), "xabcd", 1, "xabcd", 0, 0},
      {"Ctrl-A and Ctrl-F", "abcd", Keys{Ctrl('F'), Ctrl('A'), Ctrl('F')} + Typed("x"), "abcdx", 5, "abcdx", 0, 0},
      {"Del deletes at the cursor and writes one blank after the rest", "abcd", Keys{Right, Del}, "acd", 1, "acd", 1,
       0},
      {"Ctrl-G deletes as Del does", "abcd", Keys{Ctrl('G')}, "bcd", 0, "bcd", 1, 0},
      {"Backspace at the end", "abcd", Keys{End, Backspace}, "abc", 3, "abc", 1, 0},
      {"Backspace in the middle", "abcd", Keys{Right, Right, Backspace}, "acd", 1, "acd", 1, 0},
      {"Ctrl-Y at the start empties the text and blanks the field", "abcdef", Keys{Ctrl('Y')}, "", 0, "", 20, 0},
      {"Ctrl-Y behind the third character keeps three", "abcdef", Keys{Right, Right, Right, Ctrl('Y')}, "abc", 3, "abc",
       17, 0},
      {"keys the table does not list are ignored without a sound", "abc",
       Keys{Right, pc::ExtendedKey(pc::scan::Up), pc::ExtendedKey(pc::scan::Down), hosts::keyboard::KeyOf(9),
            pc::ExtendedKey(pc::scan::F1), pc::ExtendedKey(pc::scan::F12), pc::ExtendedKey(pc::scan::Insert),
            pc::Key{pc::scan::Backspace, 127}, pc::Key{0, 130}, Ctrl('B'), Ctrl('Z')},
       "abc", 1, "abc", 0, 0},
      {"codes above 126 are not typed even when accepted", "ab", Keys{End, pc::Key{0, 130}}, "ab", 2, "ab", 0, 0, 20,
       CodesFrom(0, 255)},
  };
  for (const KeyCase& c : cases) {
    const Outcome out = Edit({c.start, c.maxLength, c.accepted}, c.keys);
    // None of the scripts holds Enter or Esc, so a halt shows that the editor was still asking for
    // a key.
    EXPECT_TRUE(out.halted) << c.name << ": editing went on";
    EXPECT_EQ(out.text, c.text) << c.name;
    EXPECT_EQ(out.cursorColumn - FieldColumn, c.cursorPos) << c.name;
    EXPECT_EQ(out.cells, Cells(c.shown, c.blanks, c.maxLength)) << c.name;
    ExpectBeeps(out.tones, c.beeps, c.name);
  }
}

// Editing ends; the field behind the text is blanked and the cursor stands
// just behind the field.
struct EndCase {
  const char* name;
  std::string start;
  Keys keys;
  CodeSet terminators;
  std::string text;
  std::uint8_t lastKey;
  std::string shown;
  // Always 20 minus the length of the text, since ending the edit leaves no dot inside the field.
  int blanks;
};

TEST(EditorField, EndsOnATerminator) {
  // A letter is turned into its capital before it is compared, so n ends on N, but an n in the set
  // is never reached and that case needs Enter to finish. Terminators are checked before typing,
  // so an accepted character can also end the edit. F1 folds to 59 + 128 = 187.
  const CodeSet enterEsc = Codes("\r\x1b");
  const EndCase cases[] = {
      {"Enter on the old text", "abc", Keys{Enter}, enterEsc, "abc", 13, "abc", 17},
      {"Esc after typing", "Anna", Typed("Bo") + Keys{Esc}, enterEsc, "Bo", 27, "Bo", 18},
      {"a full field needs no blanks", Full, Keys{Enter}, enterEsc, Full, 13, Full, 0},
      {"a printable terminator is not typed", "", Typed("abN"), Codes("\rN"), "ab", 'N', "ab", 18},
      {"a lower-case letter ends on its capital, handed back as the capital", "", Typed("abn"), Codes("\rN"), "ab", 'N',
       "ab", 18},
      {"a lower-case letter among the terminators never matches", "", Typed("an\r"), Codes("\rn"), "an", 13, "an", 18},
      {"a folded key can end editing", "ab", Keys{Right, pc::ExtendedKey(pc::scan::F1)}, CodesFrom(187, 187), "ab", 187,
       "ab", 18},
  };
  for (const EndCase& c : cases) {
    const Outcome out = Edit({c.start, 20, NameLike, c.terminators}, c.keys);
    EXPECT_FALSE(out.halted) << c.name << ": editing did not end";
    EXPECT_EQ(out.exitCode, 0) << c.name;
    EXPECT_EQ(out.text, c.text) << c.name;
    EXPECT_EQ(out.lastKey, c.lastKey) << c.name;
    EXPECT_EQ(out.cells, Cells(c.shown, c.blanks)) << c.name;
    // The field covers columns 5 to 24, so the cursor ends in column 25 whatever the length of the
    // text.
    EXPECT_EQ(out.cursorColumn, FieldColumn + 20) << c.name;
    ExpectBeeps(out.tones, 0, c.name);
  }
}

TEST(EditorField, FieldColoursStayInForceButAreNotRemembered) {
  hosts::HeadlessPc host;
  // The Enter is needed for EditField to return; without it the three values below would never be
  // read.
  host.Type("x\r");
  std::uint8_t attribute = 0, fore = 0, back = 0;
  RunOn(host, [&] {
    SetColours(3, 0);
    std::string text;
    std::uint8_t lastKey = 0;
    EditField(text, 10, 1, 1, NameLike, Codes("\r"), 14, 4, lastKey);
    // The attribute is 4*16 + 14 = 0x4E from the field, while the remembered pair still holds the
    // 3 and 0 given to SetColours, so a caller can go back to its own colours.
    attribute = TextAttribute();
    fore = RememberedFore;
    back = RememberedBack;
  });
  EXPECT_EQ(attribute, 0x4E);
  EXPECT_EQ(fore, 3);
  EXPECT_EQ(back, 0);
}

}  // namespace
