// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The terminal's keyboard bytes as PC keys.
//
// Bytes come in as the terminal sends them, a few at a time: characters in
// UTF-8 (or one byte each in other locales), control codes, and escape
// sequences for keys without a character. The decoder knows the sequences
// of xterm, tmux/screen, rxvt, the Linux console and the VT220 whatever
// TERM says, holds back an incomplete sequence until the rest arrives, and
// drops an unknown sequence whole. What the terminal sends of its own is
// dropped whole too: its strings (OSC, DCS, APC, PM and SOS, up to BEL or
// ST, or cut off by the escape delay or after 4096 bytes), mouse reports
// in each encoding, focus reports and other replies. A control code never
// belongs to a sequence: it breaks one off and counts as its own key, so
// Ctrl-\ (the break key) always comes through.
//
//   KeyDecoder decoder(true);
//   std::vector<Stroke> keys;
//   decoder.Feed("\x1b[A", keys);   // keys: Up (scan 72, character 0)
//   decoder.Feed("\x1b", keys);     // nothing yet: Esc, or a sequence?
//   decoder.Expire(keys);           // the escape delay passed: Esc
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "pc/host.h"
#include "pc/types.h"

namespace hosts::terminal {

// The keys that have no character.
// clang-format off
enum class NamedKey : std::uint8_t {
  Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, BackTab,
};
// clang-format on

enum class Modifier : std::uint8_t { None, Shift, Ctrl, Alt };  // weakest first

// The PC key for a named key with a modifier held.
pc::Key PcKeyOf(NamedKey key, Modifier modifier);

// A complete escape sequence in its parts: ESC [ 1 ; 5 A is a CSI
// sequence with the parameters 1 and 5 and the final byte A.
struct EscapeSequence {
  enum class Kind : std::uint8_t { Csi, Ss3, LinuxFunction };  // ESC [, ESC O, ESC [ [
  Kind kind = Kind::Csi;
  int first = 0;         // 0 when absent
  int second = 0;        // xterm's modifier parameter; 0 when absent
  bool keyless = false;  // private markers, intermediates or a third parameter: no key sends these
  char final = 0;
};

// The sequence that is the whole of bytes, if it is one.
std::optional<EscapeSequence> ParseEscapeSequence(std::string_view bytes);

class KeyDecoder {
 public:
  explicit KeyDecoder(bool utf8);

  // A sequence the terminal's terminfo entry gives for a key; the built-in
  // sequences take precedence where both name the same one.
  void AddSequence(std::string_view bytes, NamedKey key);

  // Decodes bytes; complete keys are appended to out, an incomplete
  // sequence waits for the next call.
  void Feed(std::string_view bytes, std::vector<pc::Stroke>& out);

  // Bytes wait for the rest of a sequence: the caller gives them the
  // escape delay, then calls Expire.
  bool Waiting() const { return !pending_.empty() || skipping_ || string_.has_value(); }

  // Nothing more came: a lone Esc is the Esc key, Esc with one character is
  // that key with Alt, and the rest of an unfinished sequence is dropped.
  void Expire(std::vector<pc::Stroke>& out);

 private:
  // What a sequence is looked up by, its modifier taken out.
  struct Plain {
    EscapeSequence::Kind kind;
    int number;
    char final;
    friend bool operator<(const Plain& a, const Plain& b) {
      return std::tie(a.kind, a.number, a.final) < std::tie(b.kind, b.number, b.final);
    }
  };
  struct Target {
    NamedKey key = NamedKey::Up;
    Modifier modifier = Modifier::None;
    std::uint8_t character = 0;  // keypad keys that stand for a character
  };
  static Plain PlainOf(const EscapeSequence& sequence, Modifier& modifier);

  std::size_t DecodeOne(std::vector<pc::Stroke>& out, bool expired);
  std::size_t DecodeEscape(std::vector<pc::Stroke>& out, bool expired);
  std::size_t DecodeUtf8(std::vector<pc::Stroke>& out, bool expired);
  void Interpret(const EscapeSequence& sequence, std::vector<pc::Stroke>& out) const;

  // A terminal's string being dropped.
  struct String {
    char introducer = 0;  // the byte after ESC
    bool escape = false;  // the last byte was ESC: ST, or the string ends
    std::size_t length = 0;
  };
  bool InString(String& string, char c);

  bool utf8_;
  bool skipping_ = false;  // inside an overlong sequence, dropping to its end
  std::optional<String> string_;
  std::string pending_;
  std::map<Plain, Target> sequences_;
};

}  // namespace hosts::terminal
