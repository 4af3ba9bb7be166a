// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "hosts/terminal/keydecoder.h"

#include <algorithm>

#include "hosts/keyboard/keytable.h"
#include "hosts/text/codepage437.h"
#include "hosts/text/utf8.h"
#include "pc/keys.h"

namespace hosts::terminal {

namespace {

constexpr char Esc = 0x1B;
constexpr char Bel = 0x07;
constexpr std::size_t LongestSequence = 32;
// A terminal's string (an OSC colour reply, a DCS status report) is
// dropped to its end; one this long without an end is cut off there.
constexpr std::size_t LongestString = 4096;
// What follows ESC to start such a string: OSC, DCS, APC, PM and SOS.
constexpr std::string_view StringIntroducers = "]P_^X";

using enum NamedKey;
using Kind = EscapeSequence::Kind;

// Each named key's key in the PC keyboard table, by its KeyboardEvent.code
// name, in the order of NamedKey. Shift-Tab is Tab with Shift, whatever
// else is held.
constexpr std::string_view KeyCodes[] = {
    "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "Home", "End", "PageUp", "PageDown",
    "Insert",  "Delete",    "F1",        "F2",         "F3",   "F4",  "F5",     "F6",
    "F7",      "F8",        "F9",        "F10",        "F11",  "F12", "Tab",
};
static_assert(std::size(KeyCodes) == static_cast<std::size_t>(BackTab) + 1, "one code per named key");

struct KnownSequence {
  Kind kind;
  int number;  // the first parameter, 0 for none
  char final;
  NamedKey key;
  Modifier modifier = Modifier::None;
};
constexpr Kind Csi = Kind::Csi, Ss3 = Kind::Ss3, Linux = Kind::LinuxFunction;

// The sequences without modifier parameters; "CSI 1;5A" and "CSI 3;2~"
// are looked up as CSI A and CSI 3~ with the modifier taken out.
// clang-format off
constexpr KnownSequence Sequences[] = {
    // ANSI cursor keys (all terminals) and their application-mode forms
    {Csi, 0, 'A', Up}, {Csi, 0, 'B', Down}, {Csi, 0, 'C', Right}, {Csi, 0, 'D', Left},
    {Ss3, 0, 'A', Up}, {Ss3, 0, 'B', Down}, {Ss3, 0, 'C', Right}, {Ss3, 0, 'D', Left},
    // xterm
    {Csi, 0, 'H', Home}, {Csi, 0, 'F', End}, {Ss3, 0, 'H', Home}, {Ss3, 0, 'F', End},
    {Csi, 0, 'P', F1}, {Csi, 0, 'Q', F2}, {Csi, 0, 'R', F3}, {Csi, 0, 'S', F4},
    {Csi, 0, 'Z', BackTab},
    // VT100/VT220 PF1-PF4, xterm and tmux F1-F4
    {Ss3, 0, 'P', F1}, {Ss3, 0, 'Q', F2}, {Ss3, 0, 'R', F3}, {Ss3, 0, 'S', F4},
    // VT220 editing keys (Find, Insert, Remove, Select, Prev, Next); tmux,
    // screen and the Linux console send these for Home..PgDn
    {Csi, 1, '~', Home}, {Csi, 2, '~', Insert}, {Csi, 3, '~', Delete},
    {Csi, 4, '~', End}, {Csi, 5, '~', PageUp}, {Csi, 6, '~', PageDown},
    // rxvt Home and End
    {Csi, 7, '~', Home}, {Csi, 8, '~', End},
    // rxvt and PuTTY F1-F4, and everyone's F5-F12
    {Csi, 11, '~', F1}, {Csi, 12, '~', F2}, {Csi, 13, '~', F3}, {Csi, 14, '~', F4},
    {Csi, 15, '~', F5}, {Csi, 17, '~', F6}, {Csi, 18, '~', F7}, {Csi, 19, '~', F8},
    {Csi, 20, '~', F9}, {Csi, 21, '~', F10}, {Csi, 23, '~', F11}, {Csi, 24, '~', F12},
    // the Linux console's F1-F5
    {Linux, 0, 'A', F1}, {Linux, 0, 'B', F2}, {Linux, 0, 'C', F3}, {Linux, 0, 'D', F4}, {Linux, 0, 'E', F5},
    // rxvt's Shift and Ctrl arrows
    {Csi, 0, 'a', Up, Modifier::Shift}, {Csi, 0, 'b', Down, Modifier::Shift},
    {Csi, 0, 'c', Right, Modifier::Shift}, {Csi, 0, 'd', Left, Modifier::Shift},
    {Ss3, 0, 'a', Up, Modifier::Ctrl}, {Ss3, 0, 'b', Down, Modifier::Ctrl},
    {Ss3, 0, 'c', Right, Modifier::Ctrl}, {Ss3, 0, 'd', Left, Modifier::Ctrl},
};
// clang-format on

// The numeric keypad in application mode sends SS3 with these finals for
// the characters on its keys.
constexpr std::string_view KeypadFinals = "jklmnopqrstuvwxyXM";
constexpr std::string_view KeypadCharacters = "*+,-./0123456789=\r";

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl).
Modifier ModifierOfParameter(int value) {
  const int bits = value - 1;
  if (bits & 2) return Modifier::Alt;
  if (bits & 4) return Modifier::Ctrl;
  if (bits & 1) return Modifier::Shift;
  return Modifier::None;
}

bool IsFinal(char c) { return (c >= 0x40 && c <= 0x7E) || c == '$'; }  // rxvt ends Shift keys with $
bool IsParameter(char c) { return c >= 0x30 && c <= 0x3F; }
bool IsIntermediate(char c) { return c >= 0x20 && c <= 0x2F && c != '$'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// How far an escape sequence reaches: bytes starts with ESC [ or ESC O
// and one more byte.
struct Extent {
  enum class Reach { Complete, Incomplete, Broken };  // Broken: length bytes came, then a stray one
  Reach reach;
  std::size_t length;
};
Extent ExtentOf(std::string_view p) {
  using enum Extent::Reach;
  if (p[1] == '[' && p[2] == '[') {
    // The Linux console's function keys: one more byte.
    if (p.size() == 3) return {Incomplete, 3};
    if (!IsFinal(p[3])) return {Broken, 3};
    return {Complete, 4};
  }
  std::size_t at = 2;
  while (at < p.size() && IsParameter(p[at])) ++at;
  // rxvt's Shift keys end in $ after one number (CSI 2 $); after anything
  // else $ leads on to a final byte, as in a mode report (CSI ? 1 ; 2 $ y).
  const std::string_view parameters = p.substr(2, at - 2);
  const bool oneNumber = parameters.find_first_not_of("0123456789") == std::string_view::npos;
  while (p[1] == '[' && at < p.size() && (IsIntermediate(p[at]) || (p[at] == '$' && !oneNumber))) ++at;
  if (at == p.size()) return {Incomplete, at};
  if (!IsFinal(p[at])) return {Broken, at};
  return {Complete, at + 1};
}

// How far an old-style mouse report reaches: ESC [ M and three bytes, each
// a character of 32 or more (in UTF-8 locales a terminal may send a large
// coordinate as a two-byte character).
Extent MouseReportExtent(std::string_view p, bool utf8) {
  using enum Extent::Reach;
  std::size_t at = 3;
  for (int field = 0; field < 3; ++field) {
    if (at == p.size()) return {Incomplete, at};
    const auto byte = static_cast<std::uint8_t>(p[at]);
    if (byte < 0x20 || byte == 0x7F) return {Broken, at};
    if (utf8 && byte >= 0xC2 && byte <= 0xDF) {
      if (at + 1 == p.size()) return {Incomplete, at + 1};
      if ((static_cast<std::uint8_t>(p[at + 1]) & 0xC0) == 0x80) ++at;
    }
    ++at;
  }
  return {Complete, at};
}

// Alt with a character: what the PC gives for Alt with the key that types it.
std::optional<pc::Key> AltKey(char c) {
  const std::uint16_t usage = keyboard::UsageOfCharacter(static_cast<std::uint8_t>(c));
  if (usage == 0) return std::nullopt;
  const pc::Stroke stroke = keyboard::Translate(usage, keyboard::Alt);
  if (stroke.kind != pc::Stroke::Kind::Key) return std::nullopt;
  return stroke.key;
}

// A single byte below 0x80.
pc::Stroke ByteStroke(std::uint8_t byte) {
  switch (byte) {
    case 0x1C: return pc::Stroke::Break();                 // Ctrl-\ stands for Ctrl-Break
    case 0x7F: return keyboard::Typed(8);                  // Backspace sends DEL on most terminals
    case 0x00: return pc::Stroke::Of(pc::ExtendedKey(3));  // Ctrl-@, as the PC gives it
    default: return keyboard::Typed(byte);
  }
}

}  // namespace

pc::Key PcKeyOf(NamedKey key, Modifier modifier) {
  unsigned modifiers = keyboard::NoModifier;
  switch (modifier) {
    case Modifier::Shift: modifiers = keyboard::Shift; break;
    case Modifier::Ctrl: modifiers = keyboard::Ctrl; break;
    case Modifier::Alt: modifiers = keyboard::Alt; break;
    case Modifier::None: break;
  }
  if (key == BackTab) modifiers = keyboard::Shift;
  const std::uint16_t usage = keyboard::UsageOfCode(KeyCodes[static_cast<std::size_t>(key)]);
  return keyboard::Translate(usage, modifiers).key;
}

std::optional<EscapeSequence> ParseEscapeSequence(std::string_view bytes) {
  if (bytes.size() < 3 || bytes[0] != Esc || (bytes[1] != '[' && bytes[1] != 'O')) return std::nullopt;
  const Extent extent = ExtentOf(bytes);
  if (extent.reach != Extent::Reach::Complete || extent.length != bytes.size()) return std::nullopt;
  EscapeSequence sequence;
  sequence.final = bytes.back();
  if (bytes[1] == '[' && bytes[2] == '[') {
    sequence.kind = Kind::LinuxFunction;
    return sequence;
  }
  sequence.kind = bytes[1] == '[' ? Kind::Csi : Kind::Ss3;
  // Parameters: decimal numbers split by ';'. Anything else belongs to no key.
  int count = 0;
  int* into = &sequence.first;
  for (const char c : bytes.substr(2, bytes.size() - 3)) {
    if (IsDigit(c)) {
      if (count == 0) count = 1;
      *into = std::min(*into * 10 + (c - '0'), 100'000);
    } else if (c == ';' && count < 2) {
      count = 2;
      into = &sequence.second;
    } else {
      sequence.keyless = true;
      break;
    }
  }
  return sequence;
}

KeyDecoder::Plain KeyDecoder::PlainOf(const EscapeSequence& sequence, Modifier& modifier) {
  // CSI 1;5A to CSI A, CSI 3;5~ to CSI 3~, SS3 5P to SS3 P, rxvt's CSI 3^ to CSI 3~.
  int number = sequence.first;
  char final = sequence.final;
  modifier = Modifier::None;
  if (sequence.second != 0) {
    modifier = ModifierOfParameter(sequence.second);
  } else if (sequence.kind == Kind::Ss3 && sequence.first != 0) {
    modifier = ModifierOfParameter(sequence.first);
    number = 0;
  }
  if (final == '$' || final == '^' || final == '@') {
    modifier = final == '$' ? Modifier::Shift : Modifier::Ctrl;
    final = '~';
  }
  if (final != '~' && number == 1) number = 0;
  return {sequence.kind, number, final};
}

KeyDecoder::KeyDecoder(bool utf8) : utf8_(utf8) {
  for (const KnownSequence& known : Sequences)
    sequences_.emplace(Plain{known.kind, known.number, known.final}, Target{known.key, known.modifier, 0});
  for (std::size_t i = 0; i < KeypadFinals.size(); ++i)
    sequences_.emplace(Plain{Kind::Ss3, 0, KeypadFinals[i]},
                       Target{Up, Modifier::None, static_cast<std::uint8_t>(KeypadCharacters[i])});
}

void KeyDecoder::AddSequence(std::string_view bytes, NamedKey key) {
  const std::optional<EscapeSequence> sequence = ParseEscapeSequence(bytes);
  if (!sequence || sequence->keyless) return;  // plain bytes keep their own meaning
  Modifier modifier = Modifier::None;
  const Plain plain = PlainOf(*sequence, modifier);
  sequences_.emplace(plain, Target{key, modifier, 0});
}

void KeyDecoder::Feed(std::string_view bytes, std::vector<pc::Stroke>& out) {
  for (const char c : bytes) {
    if (skipping_) {
      // The rest of an overlong sequence: its parameters and its final
      // byte are dropped; anything else ends it and is decoded.
      if (IsParameter(c) || IsIntermediate(c)) continue;
      skipping_ = false;
      if (IsFinal(c)) continue;
    }
    if (string_ && !InString(*string_, c)) continue;
    pending_.push_back(c);
    while (!pending_.empty()) {
      const std::size_t used = DecodeOne(out, false);
      if (used == 0) break;
      pending_.erase(0, used);
    }
    if (pending_.size() > LongestSequence) {
      // No key is this long: what came is garbage; drop it and the rest of it.
      pending_.clear();
      skipping_ = true;
    }
  }
}

// A byte inside a terminal's string: BEL or ST (ESC \) ends it, and so
// does any other control code or ESC sequence, which is then decoded.
// Returns whether c is to be decoded.
bool KeyDecoder::InString(String& string, char c) {
  if (string.escape) {
    string_.reset();
    if (c == '\\') return false;
    pending_.push_back(Esc);
    return true;
  }
  if (c == Bel) {
    string_.reset();
    return false;
  }
  if (c == Esc) {
    string.escape = true;
    return false;
  }
  if (static_cast<std::uint8_t>(c) < 0x20) {
    string_.reset();
    return true;
  }
  if (++string.length >= LongestString) string_.reset();
  return false;
}

void KeyDecoder::Expire(std::vector<pc::Stroke>& out) {
  skipping_ = false;
  if (string_) {
    // ESC and the introducer alone were typed: Alt with that key.
    if (string_->length == 0 && !string_->escape) {
      if (const auto key = AltKey(string_->introducer)) out.push_back(pc::Stroke::Of(*key));
    }
    string_.reset();
  }
  while (!pending_.empty()) pending_.erase(0, DecodeOne(out, true));
}

// Decodes the key at the front of pending_; returns the bytes it took, or 0
// when it is not complete yet. With expired, nothing more will come and
// something is always taken.
std::size_t KeyDecoder::DecodeOne(std::vector<pc::Stroke>& out, bool expired) {
  const auto byte = static_cast<std::uint8_t>(pending_[0]);
  if (byte == Esc) return DecodeEscape(out, expired);
  if (byte >= 0x80) {
    if (utf8_) return DecodeUtf8(out, expired);
    // Other locales: taken as Latin-1, one byte a character.
    if (const auto code = Cp437Of(byte)) out.push_back(keyboard::Typed(*code));
    return 1;
  }
  out.push_back(ByteStroke(byte));
  return 1;
}

std::size_t KeyDecoder::DecodeEscape(std::vector<pc::Stroke>& out, bool expired) {
  const std::string_view p = pending_;
  if (p.size() == 1) {
    if (!expired) return 0;
    out.push_back(keyboard::Typed(27));
    return 1;
  }
  const char second = p[1];
  if (StringIntroducers.find(second) != std::string_view::npos) {
    string_ = String{second};
    return 2;
  }
  if (second == '[' || second == 'O') {
    if (p.size() == 2) {
      if (!expired) return 0;
      if (const auto key = AltKey(second == '[' ? '[' : 'o')) out.push_back(pc::Stroke::Of(*key));
      return 2;
    }
    const bool mouse = second == '[' && p[2] == 'M';
    const Extent extent = mouse ? MouseReportExtent(p, utf8_) : ExtentOf(p);
    switch (extent.reach) {
      case Extent::Reach::Incomplete: return expired ? extent.length : 0;
      case Extent::Reach::Broken: return extent.length;  // drop what came, decode the byte that broke it
      case Extent::Reach::Complete: break;
    }
    if (mouse) return extent.length;
    if (const auto sequence = ParseEscapeSequence(p.substr(0, extent.length))) Interpret(*sequence, out);
    return extent.length;
  }
  if (second == 0x7F) {
    out.push_back(pc::Stroke::Of(pc::ExtendedKey(pc::scan::Backspace)));  // Alt-Backspace
    return 2;
  }
  if (second == '\r') {
    out.push_back(pc::Stroke::Of(pc::ExtendedKey(pc::scan::AltEnter)));  // Alt+Enter, not Esc and then Enter
    return 2;
  }
  if (second > 0x20 && second < 0x7F) {
    if (const auto key = AltKey(second)) out.push_back(pc::Stroke::Of(*key));
    return 2;
  }
  // Esc followed by a key of its own (another Esc, a control code, a
  // non-ASCII character): the Esc key, then that key.
  out.push_back(keyboard::Typed(27));
  return 1;
}

std::size_t KeyDecoder::DecodeUtf8(std::vector<pc::Stroke>& out, bool expired) {
  const utf8::Decoded decoded = utf8::Decode(pending_);
  switch (decoded.kind) {
    case utf8::Decoded::Kind::Incomplete: return expired ? decoded.length : 0;
    case utf8::Decoded::Kind::Invalid: return decoded.length;  // dropped
    case utf8::Decoded::Kind::Character: break;
  }
  if (const auto code = Cp437Of(decoded.ch)) out.push_back(keyboard::Typed(*code));
  return decoded.length;
}

// A complete escape sequence: its key, or nothing when it is unknown.
void KeyDecoder::Interpret(const EscapeSequence& sequence, std::vector<pc::Stroke>& out) const {
  if (sequence.keyless) return;
  Modifier modifier = Modifier::None;
  const auto found = sequences_.find(PlainOf(sequence, modifier));
  if (found == sequences_.end()) return;
  const Target& target = found->second;
  if (target.character != 0) {
    out.push_back(keyboard::Typed(target.character));
    return;
  }
  out.push_back(pc::Stroke::Of(PcKeyOf(target.key, std::max(modifier, target.modifier))));
}

}  // namespace hosts::terminal
