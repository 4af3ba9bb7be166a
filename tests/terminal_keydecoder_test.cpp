// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The terminal's keyboard bytes as PC keys: a table of what each kind of
// terminal sends, split reads, the escape delay, and garbage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/keyboard/keytable.h"
#include "hosts/terminal/keydecoder.h"
#include "pc/keys.h"

namespace {

using hosts::terminal::KeyDecoder;
using hosts::terminal::NamedKey;
using pc::Key;
using pc::Stroke;

// Four short builders keep the expected strokes in the tables readable. K takes both halves of a
// key and goes through Stroke::Of; Ext, T and Ch cover the other shapes.
Stroke K(std::uint8_t scan, std::uint8_t ch) { return Stroke::Of(Key{scan, ch}); }
// A PC reports arrows, function keys and Alt combinations with character 0, so only the scan code
// tells them apart: Ext(72) is Up.
Stroke Ext(std::uint8_t scan) { return K(scan, 0); }
// Unlike Ch, this spells the scan code out, so a row can pin a scan the keyboard table is not
// asked for, such as T(0, 0x82) for é.
Stroke T(std::uint8_t scan, std::uint8_t ch) { return {Stroke::Kind::Text, Key{scan, ch}}; }  // a character typed
// The scan code comes from the keyboard table. The cast goes through an unsigned byte so that a
// character above 0x7F cannot turn negative where char is signed.
Stroke Ch(char c) { return {Stroke::Kind::Text, hosts::keyboard::KeyOf(static_cast<std::uint8_t>(c))}; }
const Stroke BreakInput = Stroke::Break();

// All the bytes at once, then the escape delay passes.
std::vector<Stroke> Decode(const std::string& bytes, bool utf8 = true) {
  // Each call gets its own decoder, so a sequence left half read in one case cannot leak into the
  // next.
  KeyDecoder decoder(utf8);
  std::vector<Stroke> out;
  decoder.Feed(bytes, out);
  // The decoder holds back a lone ESC or an unfinished sequence until the delay has passed.
  // Without this call "\x1b" would yield no stroke at all, and the Esc and Alt rows could not be
  // tested.
  decoder.Expire(out);
  return out;
}

// One byte per read, as a slow line delivers them; no delay passes between.
std::vector<Stroke> DecodeBytewise(const std::string& bytes) {
  // This variant is fixed to UTF-8 input; Latin-1 is only tried through Decode.
  KeyDecoder decoder(true);
  std::vector<Stroke> out;
  // Each byte is a read of its own, so the decoder has to carry its state from one Feed to the
  // next, and the strokes gather in the same vector.
  for (const char c : bytes) decoder.Feed(std::string(1, c), out);
  // The delay passes once, after the last byte. Passing it inside the loop would turn the ESC of
  // every sequence into a key.
  decoder.Expire(out);
  return out;
}

// One row is one sequence and the single stroke it must give. The terminal's name only labels a
// failure; the decoder is never told which terminal it serves, so all rows must hold together in
// one decoder.
struct SequenceCase {
  const char* terminal;
  std::string bytes;
  Stroke key;
};

// clang-format off
const SequenceCase SequenceCases[] = {
    {"xterm", "\x1b[A", Ext(72)},      {"xterm", "\x1b[B", Ext(80)},
    {"xterm", "\x1b[C", Ext(77)},      {"xterm", "\x1b[D", Ext(75)},
    {"xterm", "\x1bOA", Ext(72)},      {"xterm", "\x1bOD", Ext(75)},
    {"xterm", "\x1b[H", Ext(71)},      {"xterm", "\x1b[F", Ext(79)},
    {"xterm", "\x1bOH", Ext(71)},      {"xterm", "\x1bOF", Ext(79)},
    {"xterm", "\x1bOP", Ext(59)},      {"xterm", "\x1bOS", Ext(62)},
    {"xterm", "\x1b[15~", Ext(63)},    {"xterm", "\x1b[21~", Ext(68)},
    {"xterm", "\x1b[23~", Ext(133)},   {"xterm", "\x1b[24~", Ext(134)},
    {"xterm", "\x1b[Z", Ext(15)},      {"xterm Ctrl-Right", "\x1b[1;5C", Ext(116)},
    {"xterm Alt-Left", "\x1b[1;3D", Ext(155)},
    {"xterm Shift-Up", "\x1b[1;2A", Ext(72)},
    {"xterm Ctrl-Del", "\x1b[3;5~", Ext(147)},
    {"xterm Shift-F1", "\x1b[1;2P", Ext(84)},
    {"xterm Ctrl-F5", "\x1b[15;5~", Ext(98)},
    {"xterm Alt-F12", "\x1b[24;3~", Ext(140)},
    {"old xterm Ctrl-F1", "\x1bO5P", Ext(94)},
    {"tmux/screen", "\x1b[1~", Ext(71)}, {"tmux/screen", "\x1b[4~", Ext(79)},
    {"tmux/screen", "\x1b[2~", Ext(82)}, {"tmux/screen", "\x1b[3~", Ext(83)},
    {"tmux/screen", "\x1b[5~", Ext(73)}, {"tmux/screen", "\x1b[6~", Ext(81)},
    {"tmux/screen", "\x1bOQ", Ext(60)},  {"tmux/screen", "\x1b[20~", Ext(67)},
    {"rxvt", "\x1b[7~", Ext(71)},       {"rxvt", "\x1b[8~", Ext(79)},
    {"rxvt", "\x1b[11~", Ext(59)},      {"rxvt", "\x1b[14~", Ext(62)},
    {"rxvt Shift-Up", "\x1b[a", Ext(72)},
    {"rxvt Ctrl-Left", "\x1bOd", Ext(115)},
    {"rxvt Ctrl-PgUp", "\x1b[5^", Ext(132)},
    {"rxvt Shift-Del", "\x1b[3$", Ext(83)},
    {"Linux console", "\x1b[[A", Ext(59)}, {"Linux console", "\x1b[[E", Ext(63)},
    {"Linux console", "\x1b[17~", Ext(64)}, {"Linux console", "\x1b[1~", Ext(71)},
    {"VT220 Select", "\x1b[4~", Ext(79)},   {"VT220 Next", "\x1b[6~", Ext(81)},
    {"VT220 PF4", "\x1bOS", Ext(62)},
    {"keypad 0", "\x1bOp", Ch('0')},       {"keypad 9", "\x1bOy", Ch('9')},
    {"keypad Enter", "\x1bOM", K(28, 13)}, {"keypad -", "\x1bOm", Ch('-')},
};

TEST(TerminalKeyDecoder, SequencesOfEachTerminal) {
  for (const SequenceCase& c : SequenceCases) {
    // The whole vector is compared, so a sequence that gives its key but also leaks a byte, say
    // ESC [ A giving Up and then a typed A, fails as well.
    EXPECT_EQ(Decode(c.bytes), std::vector<Stroke>{c.key}) << c.terminal;
    EXPECT_EQ(DecodeBytewise(c.bytes), std::vector<Stroke>{c.key}) << c.terminal << ", one byte a read";
  }
}

// The BIOS's scan codes of every named key, alone and with each modifier,
// as the PC keyboard table gives them.
TEST(TerminalKeyDecoder, NamedKeysWithEachModifier) {
  using hosts::terminal::Modifier;
  using hosts::terminal::PcKeyOf;
  // A row lists the scan codes for one key in the order plain, Shift, Ctrl, Alt. Cursor keys keep
  // their plain code under Shift, while function keys change with every modifier: F1 goes 59, 84,
  // 94, 104.
  const struct {
    NamedKey key;
    std::uint8_t plain, shift, ctrl, alt;
  } cases[] = {
      {NamedKey::Up, 72, 72, 141, 152},       {NamedKey::Down, 80, 80, 145, 160},
      {NamedKey::Left, 75, 75, 115, 155},     {NamedKey::Right, 77, 77, 116, 157},
      {NamedKey::Home, 71, 71, 119, 151},     {NamedKey::End, 79, 79, 117, 159},
      {NamedKey::PageUp, 73, 73, 132, 153},   {NamedKey::PageDown, 81, 81, 118, 161},
      {NamedKey::Insert, 82, 82, 146, 162},   {NamedKey::Delete, 83, 83, 147, 163},
      {NamedKey::F1, 59, 84, 94, 104},        {NamedKey::F2, 60, 85, 95, 105},
      {NamedKey::F5, 63, 88, 98, 108},        {NamedKey::F10, 68, 93, 103, 113},
      {NamedKey::F11, 133, 135, 137, 139},    {NamedKey::F12, 134, 136, 138, 140},
      {NamedKey::BackTab, 15, 15, 15, 15},  // Shift-Tab, whatever else is held
  };
  for (const auto& c : cases) {
    // NamedKey is cast because a scoped enum does not convert to a number by itself; the number
    // then tells which row failed.
    const int key = static_cast<int>(c.key);
    // The extra parentheses around Key{...} are needed: the preprocessor does not respect braces
    // and would split the macro's arguments at the comma.
    EXPECT_EQ(PcKeyOf(c.key, Modifier::None), (Key{c.plain, 0})) << key;
    EXPECT_EQ(PcKeyOf(c.key, Modifier::Shift), (Key{c.shift, 0})) << key;
    EXPECT_EQ(PcKeyOf(c.key, Modifier::Ctrl), (Key{c.ctrl, 0})) << key;
    EXPECT_EQ(PcKeyOf(c.key, Modifier::Alt), (Key{c.alt, 0})) << key;
  }
}

// Printable bytes become text, while control bytes become keys with the scan code of the letter
// behind them: 0x01 gives scan 30, the A key, with character 1. Both 0x7F and 0x08 mean Backspace,
// since terminals differ in which they send, and 0x1C is no key but the break.
TEST(TerminalKeyDecoder, SingleBytes) {
  const struct {
    std::string bytes;
    Stroke key;
  } cases[] = {
      {"a", T(30, 'a')},  {"A", T(30, 'A')}, {"5", T(6, '5')},   {" ", T(57, ' ')},
      {"\r", K(28, 13)},  {"\t", K(15, 9)},  {"\x7f", K(14, 8)}, {"\x08", K(14, 8)},
      {"\x03", K(46, 3)}, {"\x01", K(30, 1)}, {"\x1a", K(44, 26)}, {"\x13", K(31, 19)},
      {"\x1c", BreakInput},
  };
  // The byte is printed as a number, because most of these are control codes that would not show
  // in the message.
  for (const auto& c : cases) EXPECT_EQ(Decode(c.bytes), std::vector<Stroke>{c.key}) << int(c.bytes[0]);
}

// ESC alone is ambiguous: it may be the Esc key, the start of a sequence, or Alt with the next
// character. The first half checks that the decoder waits for more, the table what it settles on
// once the delay has passed.
TEST(TerminalKeyDecoder, EscapeAndAltWaitForTheDelay) {
  KeyDecoder decoder(true);
  std::vector<Stroke> out;
  decoder.Feed("\x1b", out);
  EXPECT_TRUE(out.empty());
  // Waiting is how the host learns that it has to time the delay. If it stayed false here, nothing
  // would ever call Expire and Esc would hang.
  EXPECT_TRUE(decoder.Waiting());
  decoder.Feed("[", out);
  decoder.Feed("A", out);  // the rest came in time: one key, no Esc
  EXPECT_EQ(out, std::vector<Stroke>{Ext(72)});
  // With the sequence complete nothing is pending, so the host need not time a delay.
  EXPECT_FALSE(decoder.Waiting());

  // Literals such as "\x1b" "a" are split on purpose. A hex escape takes in every hex digit that
  // follows, so "\x1ba" would be read as one oversized character.
  const struct {
    std::string bytes;
    std::vector<Stroke> keys;
  } cases[] = {
      {"\x1b", {K(1, 27)}},
      {"\x1b\x1b", {K(1, 27), K(1, 27)}},
      {"\x1b" "a", {Ext(30)}},            // Alt-A
      {"\x1b" "Z", {Ext(44)}},            // Alt-Shift-Z
      {"\x1b" "1", {Ext(120)}},           // Alt-1 has a scan code of its own
      {"\x1b" "!", {Ext(120)}},           // Alt-Shift-1: Alt wins, as on the PC
      {"\x1b" "=", {Ext(131)}},           // Alt-=
      {"\x1b[", {Ext(26)}},               // Alt-[
      {"\x1bO", {Ext(24)}},               // Alt-O
      {"\x1b\x03", {K(1, 27), K(46, 3)}},  // Esc, then Ctrl-C
      {"\x1b\r", {Ext(166)}},              // Alt+Enter
      {"\x1b\n", {K(1, 27), K(36, 10)}},  // Esc, then Ctrl-Enter (Ctrl-J)
      {"\x1b[1;5", {}},                   // cut off: dropped whole
  };
  // The ESC is cut from the message so that a failure does not send an escape sequence to the
  // tester's own terminal. For a lone ESC substr(1) is the empty string, which is still valid.
  for (const auto& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.bytes.substr(1);
}

// Most rows end in an x that must still be typed. It shows that the decoder finds the exact end of
// what it drops: stopping early would type leftovers, stopping late would swallow the x.
TEST(TerminalKeyDecoder, UnknownSequencesAndGarbageAreDroppedWhole) {
  // With ESC [ in front and ~ behind, this makes a sequence of 103 bytes.
  const std::string longParameters(100, '1');
  const struct {
    const char* what;
    std::string bytes;
    // For the paste markers only the markers go; the text between them is kept as a and b.
    std::vector<Stroke> keys;
  } cases[] = {
      {"unknown tilde key", "\x1b[99~x", {Ch('x')}},
      {"device attributes reply", "\x1b[?1;2cx", {Ch('x')}},
      {"SGR mouse report", "\x1b[<0;10;5Mx", {Ch('x')}},
      {"focus event", "\x1b[Ix", {Ch('x')}},
      {"bracketed paste markers", "\x1b[200~ab\x1b[201~", {Ch('a'), Ch('b')}},
      {"overlong sequence", "\x1b[" + longParameters + "~x", {Ch('x')}},
      {"sequence broken by a control code", "\x1b[1\x03", {K(46, 3)}},
      {"unknown SS3 key", "\x1bO~x", {Ch('x')}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Decode(c.bytes), c.keys) << c.what;
    EXPECT_EQ(DecodeBytewise(c.bytes), c.keys) << c.what << ", one byte a read";
  }
}

// A sequence too long for any key is dropped to its end, but neither a
// control code nor the escape delay is lost in it: Ctrl-\ must break anywhere.
TEST(TerminalKeyDecoder, NothingIsLostInAnOverlongSequence) {
  // ESC [ and 31 digits make 33 bytes without a final byte, so the sequence is still open when the
  // read ends and each row decides how it goes on.
  const std::string overlong = "\x1b[" + std::string(31, '1');
  const struct {
    const char* what;
    std::vector<std::string> reads;  // "" stands for the escape delay passing
    std::vector<Stroke> keys;
  } cases[] = {
      {"Ctrl-\\ in the next read", {overlong, "\x1c"}, {BreakInput}},
      {"Ctrl-\\ after more digits", {overlong, "222\x1c"}, {BreakInput}},
      {"Ctrl-\\ in the same read", {overlong + "\x1c"}, {BreakInput}},
      {"Ctrl-C", {overlong, "2\x03"}, {K(46, 3)}},
      {"Esc starts a new sequence", {overlong, "\x1b[A"}, {Ext(72)}},
      {"the final byte ends it", {overlong, "9~x"}, {Ch('x')}},
      {"a character that cannot be in it", {overlong, "\xc3\xa9"}, {T(0, 0x82)}},
      {"the escape delay ends it", {overlong, "", "5"}, {Ch('5')}},
      {"the escape delay ends it, Ctrl-\\ after", {overlong, "", "\x1c"}, {BreakInput}},
  };
  for (const auto& c : cases) {
    KeyDecoder decoder(true);
    std::vector<Stroke> out;
    for (const std::string& read : c.reads) {
      // No real read is empty here, which leaves "" free to mark the moment the delay runs out.
      if (read.empty()) {
        // Even while it is throwing bytes away the decoder must say it is waiting. Otherwise the
        // host would not time the delay, and the next keys typed would be dropped as part of the
        // sequence.
        EXPECT_TRUE(decoder.Waiting()) << c.what << ": the host must give it the delay";
        decoder.Expire(out);
        EXPECT_FALSE(decoder.Waiting()) << c.what;
      } else {
        decoder.Feed(read, out);
      }
    }
    // There is no closing Expire, so a break or a Ctrl-C has to come out of Feed at once and not
    // only when the delay passes.
    EXPECT_EQ(out, c.keys) << c.what;
  }
}

// What the terminal sends of its own (answers to queries, mouse and focus
// reports) is dropped whole wherever it comes, and typing goes on after it.
TEST(TerminalKeyDecoder, TerminalRepliesAreDroppedWhole) {
  // The rows carry only the reply, since the expected keys are the same for all of them.
  const struct {
    const char* what;
    std::string reply;
  } cases[] = {
      {"OSC colour reply ended by BEL", "\x1b]11;rgb:0000/0000/0000\x07"},
      {"OSC colour reply ended by ST", "\x1b]10;rgb:ffff/ffff/ffff\x1b\\"},
      {"OSC with UTF-8 in it", "\x1b]2;caf\xc3\xa9\x07"},
      {"DCS status report", "\x1bP1$r0m\x1b\\"},
      {"DCS terminal version", "\x1bP>|xterm(390)\x1b\\"},
      {"APC", "\x1b_Gi=1;OK\x1b\\"},
      {"PM", "\x1b^private\x1b\\"},
      {"SOS", "\x1bXstring\x07"},
      {"empty OSC", "\x1b]\x07"},
      {"X10 mouse report", "\x1b[M !!"},
      {"X10 mouse report, large coordinates", "\x1b[M#\xa0\xb0"},
      {"UTF-8 mouse report", "\x1b[M \xc4\x80\xc4\x80"},
      {"SGR mouse press", "\x1b[<0;10;5M"},
      {"SGR mouse release", "\x1b[<0;10;5m"},
      {"SGR mouse wheel far off", "\x1b[<65;300;120M"},
      {"urxvt mouse report", "\x1b[32;10;5M"},
      {"focus in", "\x1b[I"},
      {"focus out", "\x1b[O"},
      {"private mode report", "\x1b[?1;2$y"},
      {"mode report", "\x1b[4;2$y"},
      {"secondary device attributes", "\x1b[>41;390;0c"},
      {"window size report", "\x1b[8;25;80t"},
  };
  for (const auto& c : cases) {
    // Typing on both sides shows where a reply starts and ends. The X10 mouse report has no final
    // byte: exactly three characters follow the M. Taking two would type a "!", taking four would
    // eat the i. In the UTF-8 form the same three characters fill five bytes.
    const std::string typed = "Ann" + c.reply + "ie";
    const std::vector<Stroke> name = {Ch('A'), Ch('n'), Ch('n'), Ch('i'), Ch('e')};
    EXPECT_EQ(Decode(typed), name) << c.what;
    EXPECT_EQ(DecodeBytewise(typed), name) << c.what << ", one byte a read";
  }
  // One too long for any reply is cut off, and what follows it is typed.
  EXPECT_EQ(Decode("\x1b]" + std::string(4096, 'Q') + "x"), std::vector<Stroke>{Ch('x')});
  // rxvt's Shift keys still end in $.
  const Stroke shiftInsert = Stroke::Of(hosts::terminal::PcKeyOf(NamedKey::Insert, hosts::terminal::Modifier::Shift));
  // With one plain parameter the $ itself ends the sequence, so ESC [ 2 $ is Shift-Insert and the
  // y is typed. In the table ESC [ 4;2 $ y has two parameters and goes whole, as a mode report.
  EXPECT_EQ(Decode("\x1b[2$y"), (std::vector<Stroke>{shiftInsert, Ch('y')}));
}

// A string's end, or what breaks it off: the keys that come after it.
TEST(TerminalKeyDecoder, AStringEndsAtItsTerminatorOrWhatBreaksItOff) {
  // What the delay does depends on whether anything followed the opener. ESC ] and nothing more
  // was Alt-], scan 27, but ESC ] with text after it is a string cut short and gives no key. An
  // ESC inside a string is open too: a backslash makes it the terminator, even in the next read,
  // while [ A makes it the Up key.
  const struct {
    const char* what;
    std::vector<std::string> reads;  // "" stands for the escape delay passing
    std::vector<Stroke> keys;
  } cases[] = {
      {"Ctrl-\\ breaks a string off", {"\x1b]11;rgb:00\x1c"}, {BreakInput}},
      {"Enter breaks a string off", {"\x1bP1$r\r"}, {K(28, 13)}},
      {"an ESC sequence breaks it off and counts", {"\x1b]11;rgb\x1b[A"}, {Ext(72)}},
      {"split over reads", {"\x1b]11;rgb:00", "00/0000\x07", "x"}, {Ch('x')}},
      {"ST split over reads", {"\x1bP1$r0m\x1b", "\\x"}, {Ch('x')}},
      {"the escape delay cuts it off", {"\x1b]11;rgb:00", "", "x"}, {Ch('x')}},
      {"Alt-] alone is Alt-]", {"\x1b]", "", "x"}, {Ext(27), Ch('x')}},
      {"Alt-Shift-P alone is Alt-P", {"\x1bP", ""}, {Ext(25)}},
      {"a mouse report cut off", {"\x1b[M ", "", "x"}, {Ch('x')}},
      {"a mouse report broken by a control code", {"\x1b[M \x03"}, {K(46, 3)}},
  };
  for (const auto& c : cases) {
    KeyDecoder decoder(true);
    std::vector<Stroke> out;
    for (const std::string& read : c.reads) {
      if (read.empty()) {
        // An unfinished string must also count as waiting, or a reply that was cut off would
        // swallow the typing after it.
        EXPECT_TRUE(decoder.Waiting()) << c.what << ": the host must give it the delay";
        decoder.Expire(out);
        EXPECT_FALSE(decoder.Waiting()) << c.what;
      } else {
        decoder.Feed(read, out);
      }
    }
    // A last delay flushes what the decoder may still hold, so bytes wrongly kept back show up as
    // extra keys. After a finished row it must add nothing.
    decoder.Expire(out);
    EXPECT_EQ(out, c.keys) << c.what;
  }
}

// This calls the parser directly, without a decoder's state. It takes exactly one whole sequence:
// one that is cut short, two in a row, or bytes that do not start one give no value.
TEST(TerminalKeyDecoder, EscapeSequencesInTheirParts) {
  using Kind = hosts::terminal::EscapeSequence::Kind;
  const struct {
    std::string bytes;
    bool parsed;
    Kind kind;
    // A parameter left out reads as 0: ESC [ ; 5 H gives 0 and 5. In ESC O 5 P the only number
    // lands in first, although it stands for the modifier.
    int first, second;
    // Set for a well-formed sequence that cannot be a key: one with a private mark such as ? or <,
    // a third parameter, or a space before the final byte.
    bool keyless;
    char final;
  } cases[] = {
      {"\x1b[A", true, Kind::Csi, 0, 0, false, 'A'},
      {"\x1b[1;5A", true, Kind::Csi, 1, 5, false, 'A'},
      {"\x1b[15;3~", true, Kind::Csi, 15, 3, false, '~'},
      {"\x1b[;5H", true, Kind::Csi, 0, 5, false, 'H'},
      {"\x1bO5P", true, Kind::Ss3, 5, 0, false, 'P'},
      {"\x1b[[E", true, Kind::LinuxFunction, 0, 0, false, 'E'},
      {"\x1b[3$", true, Kind::Csi, 3, 0, false, '$'},
      {"\x1b[?1;2c", true, Kind::Csi, 0, 0, true, 'c'},
      {"\x1b[<0;10;5M", true, Kind::Csi, 0, 0, true, 'M'},
      {"\x1b[1;2;3A", true, Kind::Csi, 1, 2, true, 'A'},
      {"\x1b[1 q", true, Kind::Csi, 1, 0, true, 'q'},
      {"\x1b[1;5", false, Kind::Csi, 0, 0, false, 0},
      {"\x1b[A\x1b[B", false, Kind::Csi, 0, 0, false, 0},
      {"\x1b" "A", false, Kind::Csi, 0, 0, false, 0},
      {"\x7f", false, Kind::Csi, 0, 0, false, 0},
  };
  for (const auto& c : cases) {
    const auto sequence = hosts::terminal::ParseEscapeSequence(c.bytes);
    // ASSERT ends the whole test at the first row whose outcome is wrong, so the rows after it are
    // not reported.
    ASSERT_EQ(sequence.has_value(), c.parsed) << c.bytes.substr(1);
    // A row that is meant not to parse is done here; going on would read an empty optional.
    if (!sequence) continue;
    EXPECT_EQ(sequence->kind, c.kind) << c.bytes.substr(1);
    EXPECT_EQ(sequence->keyless, c.keyless) << c.bytes.substr(1);
    EXPECT_EQ(sequence->final, c.final) << c.bytes.substr(1);
    // The numbers of a keyless sequence mean nothing to the key table, so they are not compared,
    // and the values in those rows play no part.
    if (c.keyless) continue;
    EXPECT_EQ(sequence->first, c.first) << c.bytes.substr(1);
    EXPECT_EQ(sequence->second, c.second) << c.bytes.substr(1);
  }
}

// The character arrives as text with scan code 0, since no single PC key stands behind it. C3 A9
// is U+00E9, which code page 437 holds at 0x82. Characters without a place there, and malformed
// bytes, vanish without taking the next good character along: C3 followed by A still types the A.
TEST(TerminalKeyDecoder, Utf8BecomesCodePage437) {
  const struct {
    const char* what;
    std::string bytes;
    std::vector<Stroke> keys;
  } cases[] = {
      {"e acute", "\xc3\xa9", {T(0, 0x82)}},
      {"u diaeresis", "\xc3\xbc", {T(0, 0x81)}},
      {"pound sign", "\xc2\xa3", {T(0, 0x9C)}},
      {"box line", "\xe2\x94\x80", {T(0, 0xC4)}},
      {"euro sign, not in the code page", "\xe2\x82\xac" "a", {Ch('a')}},
      {"emoji", "\xf0\x9f\x98\x80" "a", {Ch('a')}},
      {"smiley glyph is not Ctrl-A", "\xe2\x98\xba", {}},
      {"stray continuation byte", "\x80" "a", {Ch('a')}},
      {"lead byte broken off", "\xc3" "A", {Ch('A')}},
      {"lead byte at the end", "a\xc3", {Ch('a')}},
      {"overlong slash", "\xe0\x80\xaf" "a", {Ch('a')}},
      {"surrogate", "\xed\xa0\x80" "b", {Ch('b')}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Decode(c.bytes), c.keys) << c.what;
    EXPECT_EQ(DecodeBytewise(c.bytes), c.keys) << c.what << ", one byte a read";
  }
  // Outside UTF-8 the byte 0xE9 is é by itself. In UTF-8 mode it would be the first byte of three
  // and wait for the others.
  EXPECT_EQ(Decode("\xe9", false), std::vector<Stroke>{T(0, 0x82)}) << "Latin-1 outside UTF-8";
}

TEST(TerminalKeyDecoder, TypedAheadKeysArriveInOrder) {
  // Text, control keys, a sequence and Backspace come in one read, and each must come out in its
  // turn.
  EXPECT_EQ(Decode("Ann\r\x1b[B\x7f" "7\r"),
            (std::vector<Stroke>{Ch('A'), Ch('n'), Ch('n'), K(28, 13), Ext(80), K(14, 8), Ch('7'), K(28, 13)}));
}

// clang-format on
TEST(TerminalKeyDecoder, TerminfoSequencesAddToTheBuiltInOnes) {
  // Sequences are added before any input is fed, as a host would do after reading the terminal's
  // entry.
  KeyDecoder decoder(true);
  decoder.AddSequence("\x1b[45~", NamedKey::F1);
  decoder.AddSequence("\x1b[A", NamedKey::Down);  // may not change a built-in one
  decoder.AddSequence("\x7f", NamedKey::Delete);  // plain bytes keep their meaning
  std::vector<Stroke> out;
  // All three sequences are complete, so the strokes must be there without an Expire.
  decoder.Feed("\x1b[45~\x1b[A\x7f", out);
  // Up stays scan 72, not Down's 80, and 0x7F stays Backspace, not Delete's 83; only the first
  // addition takes effect, as F1.
  EXPECT_EQ(out, (std::vector<Stroke>{Ext(59), Ext(72), K(14, 8)}));
}

}  // namespace
