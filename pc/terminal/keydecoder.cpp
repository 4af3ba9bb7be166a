#include "pc/terminal/keydecoder.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "pc/keys.h"
#include "pc/terminal/glyphs.h"

namespace pc::terminal {

namespace {

constexpr char Esc = 0x1B;
constexpr std::size_t LongestSequence = 32;

// PC scan codes of each named key: plain, with Shift, with Ctrl, with Alt.
struct Scans {
  std::uint8_t plain, shift, ctrl, alt;
};
constexpr Scans ScanTable[] = {
    {72, 72, 141, 152},    // Up
    {80, 80, 145, 160},    // Down
    {75, 75, 115, 155},    // Left
    {77, 77, 116, 157},    // Right
    {71, 71, 119, 151},    // Home
    {79, 79, 117, 159},    // End
    {73, 73, 132, 153},    // PageUp
    {81, 81, 118, 161},    // PageDown
    {82, 82, 146, 162},    // Insert
    {83, 83, 147, 163},    // Delete
    {59, 84, 94, 104},     // F1
    {60, 85, 95, 105},     // F2
    {61, 86, 96, 106},     // F3
    {62, 87, 97, 107},     // F4
    {63, 88, 98, 108},     // F5
    {64, 89, 99, 109},     // F6
    {65, 90, 100, 110},    // F7
    {66, 91, 101, 111},    // F8
    {67, 92, 102, 112},    // F9
    {68, 93, 103, 113},    // F10
    {133, 135, 137, 139},  // F11
    {134, 136, 138, 140},  // F12
    {15, 15, 15, 15},      // BackTab (Shift-Tab)
};

using enum NamedKey;

struct Sequence {
  std::string_view bytes;
  NamedKey key;
  Modifier modifier = Modifier::None;
};

// Sequences without modifier parameters; "CSI 1;5A" and "CSI 3;2~" are
// brought to these forms before the lookup.
// clang-format off
constexpr Sequence Sequences[] = {
    // ANSI cursor keys (all terminals) and their application-mode forms
    {"\x1b[A", Up}, {"\x1b[B", Down}, {"\x1b[C", Right}, {"\x1b[D", Left},
    {"\x1bOA", Up}, {"\x1bOB", Down}, {"\x1bOC", Right}, {"\x1bOD", Left},
    // xterm
    {"\x1b[H", Home}, {"\x1b[F", End}, {"\x1bOH", Home}, {"\x1bOF", End},
    {"\x1b[P", F1}, {"\x1b[Q", F2}, {"\x1b[R", F3}, {"\x1b[S", F4},
    {"\x1b[Z", BackTab},
    // VT100/VT220 PF1-PF4, xterm and tmux F1-F4
    {"\x1bOP", F1}, {"\x1bOQ", F2}, {"\x1bOR", F3}, {"\x1bOS", F4},
    // VT220 editing keys (Find, Insert, Remove, Select, Prev, Next); tmux,
    // screen and the Linux console send these for Home..PgDn
    {"\x1b[1~", Home}, {"\x1b[2~", Insert}, {"\x1b[3~", Delete},
    {"\x1b[4~", End}, {"\x1b[5~", PageUp}, {"\x1b[6~", PageDown},
    // rxvt Home and End
    {"\x1b[7~", Home}, {"\x1b[8~", End},
    // rxvt and PuTTY F1-F4, and everyone's F5-F12
    {"\x1b[11~", F1}, {"\x1b[12~", F2}, {"\x1b[13~", F3}, {"\x1b[14~", F4},
    {"\x1b[15~", F5}, {"\x1b[17~", F6}, {"\x1b[18~", F7}, {"\x1b[19~", F8},
    {"\x1b[20~", F9}, {"\x1b[21~", F10}, {"\x1b[23~", F11}, {"\x1b[24~", F12},
    // the Linux console's F1-F5
    {"\x1b[[A", F1}, {"\x1b[[B", F2}, {"\x1b[[C", F3}, {"\x1b[[D", F4}, {"\x1b[[E", F5},
    // rxvt's Shift and Ctrl arrows
    {"\x1b[a", Up, Modifier::Shift}, {"\x1b[b", Down, Modifier::Shift},
    {"\x1b[c", Right, Modifier::Shift}, {"\x1b[d", Left, Modifier::Shift},
    {"\x1bOa", Up, Modifier::Ctrl}, {"\x1bOb", Down, Modifier::Ctrl},
    {"\x1bOc", Right, Modifier::Ctrl}, {"\x1bOd", Left, Modifier::Ctrl},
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

int Number(std::string_view digits) {
  int value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

bool IsFinal(char c) { return (c >= 0x40 && c <= 0x7E) || c == '$'; }  // rxvt ends Shift keys with $
bool IsParameter(char c) { return c >= 0x30 && c <= 0x3F; }
bool IsIntermediate(char c) { return c >= 0x20 && c <= 0x2F && c != '$'; }

Input KeyInput(Key key) { return Input{Input::Kind::Key, key}; }

// Alt with a character: the PC gives the key's scan code and no character;
// the digit row has scan codes of its own.
std::optional<Key> AltKey(char c) {
  static constexpr std::string_view DigitRow = "1234567890-=";
  const std::size_t at = DigitRow.find(c);
  if (at != std::string_view::npos) return ExtendedKey(static_cast<std::uint8_t>(120 + at));
  const std::uint8_t scan = ScanOfCharacter(static_cast<std::uint8_t>(c));
  if (scan == 0) return std::nullopt;
  return ExtendedKey(scan);
}

// A single byte below 0x80.
Input ByteInput(std::uint8_t byte) {
  switch (byte) {
    case 0x1C: return Input{Input::Kind::Break, {}};  // Ctrl-\ stands for Ctrl-Break
    case 0x7F: return KeyInput(KeyOf(8));             // Backspace sends DEL on most terminals
    case 0x00: return KeyInput(ExtendedKey(3));       // Ctrl-@, as the PC gives it
    default: return KeyInput(KeyOf(byte));
  }
}

}  // namespace

Key PcKeyOf(NamedKey key, Modifier modifier) {
  const Scans& scans = ScanTable[static_cast<int>(key)];
  switch (modifier) {
    case Modifier::Shift: return ExtendedKey(scans.shift);
    case Modifier::Ctrl: return ExtendedKey(scans.ctrl);
    case Modifier::Alt: return ExtendedKey(scans.alt);
    case Modifier::None: break;
  }
  return ExtendedKey(scans.plain);
}

KeyDecoder::KeyDecoder(bool utf8) : utf8_(utf8) {
  for (const Sequence& sequence : Sequences)
    sequences_.emplace(std::string(sequence.bytes), Target{sequence.key, sequence.modifier, 0});
  for (std::size_t i = 0; i < KeypadFinals.size(); ++i) {
    const std::string bytes{Esc, 'O', KeypadFinals[i]};
    sequences_.emplace(bytes, Target{Up, Modifier::None, static_cast<std::uint8_t>(KeypadCharacters[i])});
  }
}

void KeyDecoder::AddSequence(std::string_view bytes, NamedKey key) {
  if (bytes.size() < 2 || bytes[0] != Esc) return;  // plain bytes keep their own meaning
  sequences_.emplace(std::string(bytes), Target{key, Modifier::None, 0});
}

void KeyDecoder::Feed(std::string_view bytes, std::vector<Input>& out) {
  for (const char c : bytes) {
    if (skipping_) {
      skipping_ = !IsFinal(c);
      continue;
    }
    pending_.push_back(c);
  }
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

void KeyDecoder::Expire(std::vector<Input>& out) {
  while (!pending_.empty()) pending_.erase(0, DecodeOne(out, true));
}

// Decodes the key at the front of pending_; returns the bytes it took, or 0
// when it is not complete yet. With expired, nothing more will come and
// something is always taken.
std::size_t KeyDecoder::DecodeOne(std::vector<Input>& out, bool expired) {
  const auto byte = static_cast<std::uint8_t>(pending_[0]);
  if (byte == Esc) return DecodeEscape(out, expired);
  if (byte >= 0x80) {
    if (utf8_) return DecodeUtf8(out, expired);
    // Other locales: taken as Latin-1, one byte a character.
    if (const auto code = Cp437Of(byte)) out.push_back(KeyInput(KeyOf(*code)));
    return 1;
  }
  out.push_back(ByteInput(byte));
  return 1;
}

std::size_t KeyDecoder::DecodeEscape(std::vector<Input>& out, bool expired) {
  const std::string_view p = pending_;
  if (p.size() == 1) {
    if (!expired) return 0;
    out.push_back(KeyInput(KeyOf(27)));
    return 1;
  }
  const char second = p[1];
  if (second == '[' || second == 'O') {
    if (p.size() == 2) {
      if (!expired) return 0;
      if (const auto key = AltKey(second == '[' ? '[' : 'o')) out.push_back(KeyInput(*key));
      return 2;
    }
    std::size_t at = 2;
    if (second == '[' && p[2] == '[') {
      // The Linux console's function keys: one more byte.
      if (p.size() == 3) return expired ? 3 : 0;
      if (!IsFinal(p[3])) return 3;
      Interpret(p.substr(0, 4), out);
      return 4;
    }
    while (at < p.size() && IsParameter(p[at])) ++at;
    while (second == '[' && at < p.size() && IsIntermediate(p[at])) ++at;
    if (at == p.size()) return expired ? at : 0;
    if (!IsFinal(p[at])) return at;  // broken off: drop what came, decode the byte that broke it
    Interpret(p.substr(0, at + 1), out);
    return at + 1;
  }
  if (second == 0x7F) {
    out.push_back(KeyInput(ExtendedKey(scan::Backspace)));  // Alt-Backspace
    return 2;
  }
  if (second > 0x20 && second < 0x7F) {
    if (const auto key = AltKey(second)) out.push_back(KeyInput(*key));
    return 2;
  }
  // Esc followed by a key of its own (another Esc, a control code, a
  // non-ASCII character): the Esc key, then that key.
  out.push_back(KeyInput(KeyOf(27)));
  return 1;
}

std::size_t KeyDecoder::DecodeUtf8(std::vector<Input>& out, bool expired) {
  const std::string_view p = pending_;
  const auto lead = static_cast<std::uint8_t>(p[0]);
  std::size_t length = 0;
  char32_t ch = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    ch = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    ch = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    ch = lead & 0x07;
  } else {
    return 1;  // not a lead byte: dropped
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i == p.size()) return expired ? i : 0;
    const auto next = static_cast<std::uint8_t>(p[i]);
    if ((next & 0xC0) != 0x80) return i;  // broken off: drop what came
    ch = (ch << 6) | (next & 0x3F);
  }
  if (const auto code = Cp437Of(ch)) out.push_back(KeyInput(KeyOf(*code)));
  return length;
}

const KeyDecoder::Target* KeyDecoder::Find(std::string_view sequence) const {
  const auto found = sequences_.find(sequence);
  return found == sequences_.end() ? nullptr : &found->second;
}

// A complete escape sequence: its key, or nothing when it is unknown.
void KeyDecoder::Interpret(std::string_view sequence, std::vector<Input>& out) const {
  Modifier modifier = Modifier::None;
  const Target* target = Find(sequence);
  if (target == nullptr) {
    // Bring a sequence with a modifier to its plain form: CSI 1;5A to CSI A,
    // CSI 3;5~ to CSI 3~, SS3 5P to SS3 P, rxvt's CSI 3^ to CSI 3~.
    const char final = sequence.back();
    const std::string_view introducer = sequence.substr(0, 2);
    std::string_view parameters = sequence.substr(2, sequence.size() - 3);
    const std::size_t semicolon = parameters.find(';');
    std::string_view first = parameters;
    if (semicolon != std::string_view::npos) {
      first = parameters.substr(0, semicolon);
      modifier = ModifierOfParameter(Number(parameters.substr(semicolon + 1)));
    } else if (introducer == "\x1bO" && !parameters.empty()) {
      first = {};
      modifier = ModifierOfParameter(Number(parameters));
    }
    char plainFinal = final;
    if (final == '$' || final == '^' || final == '@') {
      plainFinal = '~';
      modifier = final == '$' ? Modifier::Shift : Modifier::Ctrl;
    }
    if (plainFinal != '~' && first == "1") first = {};
    std::string plain(introducer);
    plain.append(first);
    plain.push_back(plainFinal);
    target = Find(plain);
    if (target == nullptr) return;
  }
  if (target->character != 0) {
    out.push_back(KeyInput(KeyOf(target->character)));
    return;
  }
  out.push_back(KeyInput(PcKeyOf(target->key, std::max(modifier, target->modifier))));
}

}  // namespace pc::terminal
