// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "record/format.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <charconv>
#include <cstddef>
#include <utility>

#include "hosts/keyboard/keytable.h"

namespace record {

namespace {

using Kind = Event::Kind;
using StrokeKind = pc::Stroke::Kind;

// 86,400,000; the header's clock may be at most one less.
constexpr std::uint64_t MsPerDay = 24ULL * 3600 * 1000;
// Bounds no run reaches: a line's step of the clock (11 days), the whole
// run's time (3 years) and its host calls.
constexpr std::uint64_t MaxStepNs = 1'000'000'000'000'000ULL;
// The limits also keep the sums in EventOf from wrapping: a total is checked after each step, so
// it never passes 1e17 + 1e15 ns, far below the 1.8e19 that 64 bits hold.
constexpr std::uint64_t MaxRunNs = 100'000'000'000'000'000ULL;
constexpr std::uint64_t MaxCalls = 1'000'000'000'000'000ULL;

// Keys written as a word, because their character is a space or a control character, which cannot
// stand as itself in a line split at spaces.
struct Named {
  std::string_view name;
  std::uint8_t typed;  // the character a terminal sends for it
};
constexpr std::array<Named, 5> NamedKeys = {
    {{"Space", ' '}, {"Enter", '\r'}, {"Esc", 0x1B}, {"Bksp", '\b'}, {"Tab", '\t'}}};
constexpr std::string_view BreakToken = "Break";

// An event written as a fixed word, with a decimal code after it where takesCode is set. EventOf
// reads and EventLine writes by the same table, so a new row serves both.
struct Word {
  std::string_view name;
  Kind kind;
  bool takesCode;
};
constexpr std::array<Word, 5> Words = {{{"break-request", Kind::BreakRequest, false},
                                        {"end-request", Kind::EndRequest, false},
                                        {"output-failure", Kind::OutputFailure, true},
                                        {"halt", Kind::Halt, false},
                                        {"end", Kind::End, true}}};

// Uses the low eight bits and writes small letters, the one form HexByte takes: 28 gives "1c".
std::string Hex2(unsigned value) {
  static constexpr char Digits[] = "0123456789abcdef";
  return {Digits[(value >> 4) & 0xF], Digits[value & 0xF]};
}

// Takes exactly two digits, and no capitals, so that a byte has a single spelling. "1c" goes 1,
// then 1 * 16 + 12 = 28; "1C" gives nothing.
std::optional<unsigned> HexByte(std::string_view text) {
  if (text.size() != 2) return std::nullopt;
  unsigned value = 0;
  for (const char c : text) {
    value *= 16;
    if (c >= '0' && c <= '9') {
      value += static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      value += static_cast<unsigned>(c - 'a' + 10);
    } else {
      return std::nullopt;
    }
  }
  return value;
}

// A decimal number without sign or leading zeros, up to limit.
std::optional<std::uint64_t> Number(std::string_view text, std::uint64_t limit) {
  // The largest 64-bit number has 20 digits. "0" passes, "07" does not, so a number has one
  // spelling too.
  if (text.empty() || text.size() > 20 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Twenty digits can still be too many for 64 bits; from_chars then reports an error instead of
  // wrapping.
  if (error != std::errc() || end != text.data() + text.size() || value > limit) return std::nullopt;
  return value;
}

// The tokens are views into line, valid as long as its text is. There is at least one, and two
// spaces in a row give an empty one between them, which lets the caller refuse them: "3  a"
// becomes "3", "" and "a".
std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> tokens;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= line.size(); ++i) {
    // The end of the line counts as a last separator, otherwise the final token would be lost.
    if (i == line.size() || line[i] == ' ') {
      tokens.push_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  return tokens;
}

// Every stroke a keyboard table row gives, and the scan codes of the keys
// that type text: one flag each, by scan code and character.
struct KnownStrokes {
  std::bitset<0x10000> keys;
  std::bitset<0x100> textScans;
  // The scan code is the high byte: scan 0x1c with character 0x0d is flag 0x1c0d.
  static std::size_t KeyIndex(std::uint8_t scan, std::uint8_t ch) { return std::size_t{scan} << 8 | ch; }
  KnownStrokes() {
    // Strokes of the other kinds, Break and None, set no flag; StrokeExists answers for them
    // without the tables.
    const auto add = [&](const pc::Stroke& stroke) {
      if (stroke.kind == StrokeKind::Key) keys.set(KeyIndex(stroke.key.scan, stroke.key.ch));
      if (stroke.kind == StrokeKind::Text) textScans.set(stroke.key.scan);
    };
    // Tries 256 usages with 16 combinations of modifiers, 4096 lookups, which is why Known keeps
    // the result.
    for (unsigned usage = 0; usage < 0x100; ++usage)
      for (unsigned modifiers = 0; modifiers < 16; ++modifiers)
        add(hosts::keyboard::Translate(static_cast<std::uint16_t>(usage), modifiers));
    // StrokeOfToken makes its named and one-character strokes with Typed, so what Typed gives has
    // to be known here as well.
    for (unsigned ch = 0; ch < 256; ++ch) add(hosts::keyboard::Typed(static_cast<std::uint8_t>(ch)));
    textScans.set(0);            // text that came with no key, as from an input method
    keys.set(KeyIndex(3, 0));    // Ctrl-@ from a terminal, as the PC gives it
    // Has to come after the loops, which may have set this flag.
    keys.reset(KeyIndex(0, 0));  // what a table's key without a stroke leaves
  }
};

const KnownStrokes& Known() {
  // Built at the first call and shared from then on; the language makes this first use safe
  // between threads.
  static const KnownStrokes known;
  return known;
}

// A token as a refusal may show it: printable text, cut short.
std::string Shown(std::string_view token) {
  std::string shown(token.substr(0, 24));
  if (token.size() > 24) shown += "...";
  return shown;
}

// Reads one record from top to bottom. Read cuts the text into lines and checks their bytes,
// Header takes the first four, EventOf the rest; the first refusal ends the reading. The members
// carry the state from line to line, so a Reader serves for one text.
class Reader {
 public:
  std::variant<Run, Refusal> Read(std::string_view text);

 private:
  std::optional<Refusal> Header(int number, std::string_view line);
  std::optional<Refusal> EventOf(int number, std::string_view line);
  Run run_;
  // The host call reached so far. Lines hold steps, events hold this sum.
  std::uint64_t call_ = 0;
  std::uint64_t runNs_ = 0;
};

std::optional<Refusal> Reader::Header(int number, std::string_view line) {
  const std::vector<std::string_view> tokens = Split(line);
  // The count of tokens is tested first, so tokens[1] is there wherever field(...) is true.
  const auto field = [&](std::string_view name) { return tokens.size() == 2 && tokens[0] == name; };
  switch (number) {
    case 1: {
      if (tokens.size() != 2 || tokens[0] != FormatName) return Refusal{number, "not a Veln record"};
      const auto version = Number(tokens[1], 1'000'000);
      if (!version || *version == 0) return Refusal{number, "not a Veln record (no format version)"};
      if (*version > FormatVersion) {
        return Refusal{number, "made by a newer Veln (format version " + std::to_string(*version) +
                                   "; this one reads version " + std::to_string(FormatVersion) + ")"};
      }
      return std::nullopt;
    }
    case 2:
      if (field("adapter") && (tokens[1] == "colour" || tokens[1] == "monochrome")) {
        run_.adapter = tokens[1] == "colour" ? pc::Adapter::Colour : pc::Adapter::Monochrome;
        return std::nullopt;
      }
      return Refusal{number, "damaged: no adapter (colour or monochrome)"};
    case 3:
      if (field("computer") && (tokens[1] == "random" || tokens[1] == "look-ahead")) {
        run_.computer = tokens[1] == "random" ? Computer::Random : Computer::LookAhead;
        return std::nullopt;
      }
      return Refusal{number, "damaged: no computer's play (random or look-ahead)"};
    default:
      if (field("clock")) {
        if (const auto ms = Number(tokens[1], MsPerDay - 1)) {
          run_.clockMs = *ms;
          return std::nullopt;
        }
      }
      return Refusal{number, "damaged: no clock at power-on (ms since midnight, below a day)"};
  }
}

// Takes a step of calls followed by a word, a step of the clock, strokes, or a clock step with
// strokes after it. That last form makes two events: after call 10, "5 +1000 a" gives a CatchUp
// and a Strokes, both at call 15.
std::optional<Refusal> Reader::EventOf(int number, std::string_view line) {
  const auto refuse = [&](std::string what) { return Refusal{number, std::move(what)}; };
  // End and Halt close the run; the other words may have lines after them.
  if (!run_.events.empty() && (run_.events.back().kind == Kind::End || run_.events.back().kind == Kind::Halt))
    return refuse("a line after the run's end");
  std::vector<std::string_view> tokens = Split(line);
  if (tokens.size() < 2) return refuse("damaged: an input without its point of the run");
  // Number would refuse the minus sign too, but with a less exact message.
  if (!tokens[0].empty() && tokens[0][0] == '-') return refuse("the points of the run go backwards");
  const auto calls = Number(tokens[0], MaxCalls);
  if (!calls || call_ + *calls > MaxCalls) return refuse("damaged: no point of the run (" + Shown(tokens[0]) + ")");
  // A step of 0 is allowed: several events may belong to one call.
  call_ += *calls;
  Event event;
  event.call = call_;
  event.line = number;
  // Where the strokes start: token 1, or token 2 after a step of the clock.
  std::size_t at = 1;
  for (const Word& word : Words) {
    if (tokens[1] != word.name) continue;
    event.kind = word.kind;
    // A word has the line to itself: no strokes may follow it, and its code must be there exactly
    // when the table says so.
    if (tokens.size() != (word.takesCode ? 3U : 2U))
      return refuse("damaged: " + std::string(word.name) + " as no run writes it");
    if (word.takesCode) {
      const auto code = Number(tokens[2], 255);
      // "end 0" is accepted, but a failure cannot carry the code 0.
      if (!code || (word.kind == Kind::OutputFailure && *code == 0))
        return refuse("damaged: an exit code that is none (" + Shown(tokens[2]) + ")");
      event.code = static_cast<int>(*code);
    }
    run_.events.push_back(std::move(event));
    return std::nullopt;
  }
  if (tokens[1][0] == '+' || tokens[1][0] == '-') {
    if (tokens[1][0] == '-') return refuse("the clock runs backwards (" + Shown(tokens[1]) + ")");
    const auto ns = Number(tokens[1].substr(1), MaxStepNs);
    if (!ns || *ns == 0) return refuse("damaged: a time that is none (" + Shown(tokens[1]) + ")");
    runNs_ += *ns;
    if (runNs_ > MaxRunNs) return refuse("the run lasts longer than any run");
    Event time;
    time.kind = Kind::CatchUp;
    time.call = call_;
    time.line = number;
    time.ns = *ns;
    // Goes in before the strokes of the same line, so that the clock's step comes first in the
    // order of events.
    run_.events.push_back(std::move(time));
    at = 2;
  }
  // The line was a clock step alone; going on would add a Strokes event with no strokes.
  if (at == tokens.size()) return std::nullopt;
  event.kind = Kind::Strokes;
  for (; at < tokens.size(); ++at) {
    if (tokens[at].empty()) return refuse("damaged: two spaces in a row");
    const auto stroke = StrokeOfToken(tokens[at]);
    if (!stroke) return refuse("a stroke that does not exist (" + Shown(tokens[at]) + ")");
    // StrokeExists refuses these as well; testing them here gives the more exact message.
    if (stroke->kind == StrokeKind::Text && (stroke->key.ch < 0x20 || stroke->key.ch == 0x7F))
      return refuse("typed text holding a control character (" + Shown(tokens[at]) + ")");
    // StrokeOfToken checks the spelling alone. A well-formed "k" token can still name a pair of
    // codes that no keyboard table gives.
    if (!StrokeExists(*stroke)) return refuse("a stroke that does not exist (" + Shown(tokens[at]) + ")");
    event.strokes.push_back(*stroke);
  }
  if (event.strokes.size() > pc::Machine::KeyBufferCapacity)
    return refuse("more strokes at once than any keyboard gives");
  run_.events.push_back(std::move(event));
  return std::nullopt;
}

std::variant<Run, Refusal> Reader::Read(std::string_view text) {
  if (text.empty()) return Refusal{0, "an empty file, no record"};
  if (text.size() > MaxRecordBytes) return Refusal{0, "larger than any record"};
  int number = 0;
  while (!text.empty()) {
    ++number;
    // The last line needs its newline too; without one, a record cut off in the middle of a number
    // could pass for a whole one.
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return Refusal{number, "truncated: the last line is cut off"};
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (line.size() > MaxLineBytes) return Refusal{number, "damaged: a line longer than any record writes"};
    if (!std::all_of(line.begin(), line.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
      return Refusal{number, "damaged: a byte that is no printable text"};
    if (line.empty()) return Refusal{number, "damaged: an empty line"};
    const std::optional<Refusal> refusal = number <= 4 ? Header(number, line) : EventOf(number, line);
    if (refusal) return *refusal;
  }
  // Four lines alone are a valid record: a run with no input yet, which Finished reports as not
  // over.
  if (number < 4) return Refusal{number, "truncated: the record ends inside its first lines"};
  run_.lines = number;
  return run_;
}

}  // namespace

// Looking at the last event is enough for a parsed run, since EventOf lets nothing follow End or
// Halt.
bool Run::Finished() const {
  return !events.empty() && (events.back().kind == Kind::End || events.back().kind == Kind::Halt);
}

// Everything but the clock at power-on comes from the adapter's shipped configuration.
pc::MachineConfig Run::Config() const {
  pc::MachineConfig config = pc::ShippedConfig(adapter);
  config.timeOfDayStartMs = clockMs;
  return config;
}

// A new Reader for each text starts its sums of calls and time at 0.
std::variant<Run, Refusal> Parse(std::string_view text) { return Reader().Read(text); }

// Writes the four lines in the order in which Header expects them, by number.
std::string HeaderText(const Run& run) {
  return std::string(FormatName) + " " + std::to_string(FormatVersion) + "\nadapter " +
         (run.adapter == pc::Adapter::Colour ? "colour" : "monochrome") + "\ncomputer " +
         (run.computer == Computer::Random ? "random" : "look-ahead") + "\nclock " + std::to_string(run.clockMs) + "\n";
}

// previousCall must not be above event.call, or the unsigned difference wraps. An event at call 15
// after one at 10 starts its line with "5".
std::string EventLine(const Event& event, std::uint64_t previousCall) {
  std::string line = std::to_string(event.call - previousCall);
  switch (event.kind) {
    case Kind::Strokes:
      for (const pc::Stroke& stroke : event.strokes) line += " " + StrokeToken(stroke);
      break;
    case Kind::CatchUp: line += " +" + std::to_string(event.ns); break;
    // The remaining kinds have one row each in Words, so the loop adds a single word.
    default:
      for (const Word& word : Words) {
        if (word.kind != event.kind) continue;
        line += " " + std::string(word.name);
        if (word.takesCode) line += " " + std::to_string(event.code);
      }
  }
  return line + "\n";
}

// Joins what EventOf takes apart. A CatchUp at call 15 after call 10 gives "5 +1000"; the strokes
// that follow at call 15 would give "0 a", so the newline before them and their "0" are dropped,
// which leaves "5 +1000 a".
std::string Text(const Run& run) {
  std::string text = HeaderText(run);
  std::uint64_t call = 0;
  bool joined = false;  // the line before is a step of the clock that this call's strokes follow on
  for (const Event& event : run.events) {
    std::string line = EventLine(event, call);
    if (joined && event.kind == Event::Kind::Strokes && event.call == call) {
      text.pop_back();
      line = line.substr(line.find(' '));
    }
    // Strokes join a clock step directly before them. A second Strokes event at the same call gets
    // its own line with step 0.
    joined = event.kind == Event::Kind::CatchUp;
    text += line;
    call = event.call;
  }
  return text;
}

// Tries the short forms first. They compare the whole stroke and not just its character, so a key
// that gives the same character with another scan code falls through to the hex form, as in
// "t1e.61".
std::string StrokeToken(const pc::Stroke& stroke) {
  if (stroke.kind == StrokeKind::Break) return std::string(BreakToken);
  for (const Named& named : NamedKeys)
    if (stroke == hosts::keyboard::Typed(named.typed)) return std::string(named.name);
  const std::uint8_t ch = stroke.key.ch;
  // The space is left out because it separates tokens.
  if (ch > 0x20 && ch < 0x7F && stroke == hosts::keyboard::Typed(ch)) return std::string(1, static_cast<char>(ch));
  return (stroke.kind == StrokeKind::Text ? "t" : "k") + Hex2(stroke.key.scan) + "." + Hex2(ch);
}

// Checks the form of a token, not whether a keyboard gives the stroke; for the hex form the caller
// has to ask StrokeExists.
std::optional<pc::Stroke> StrokeOfToken(std::string_view token) {
  if (token == BreakToken) return pc::Stroke::Break();
  for (const Named& named : NamedKeys)
    if (token == named.name) return hosts::keyboard::Typed(named.typed);
  if (token.size() == 1 && token[0] > 0x20 && token[0] < 0x7F) {
    const pc::Stroke stroke = hosts::keyboard::Typed(static_cast<std::uint8_t>(token[0]));
    if (stroke.kind == StrokeKind::Text) return stroke;
    return std::nullopt;
  }
  // The form is a letter, two hex digits, a dot and two more digits, as in "k1c.0d". The length is
  // tested first, so the indexes after it are in range.
  if (token.size() != 6 || (token[0] != 'k' && token[0] != 't') || token[3] != '.') return std::nullopt;
  const auto scan = HexByte(token.substr(1, 2));
  const auto ch = HexByte(token.substr(4, 2));
  if (!scan || !ch) return std::nullopt;
  const pc::Key key{static_cast<std::uint8_t>(*scan), static_cast<std::uint8_t>(*ch)};
  return pc::Stroke{token[0] == 't' ? StrokeKind::Text : StrokeKind::Key, key};
}

bool StrokeExists(const pc::Stroke& stroke) {
  switch (stroke.kind) {
    case StrokeKind::Break: return true;
    case StrokeKind::None: return false;
    case StrokeKind::Key: return Known().keys[KnownStrokes::KeyIndex(stroke.key.scan, stroke.key.ch)];
    // For text the scan code must be known, but the character may be any that is no control
    // character, also above 0x7F. With scan code 0 it is text that came without a key.
    case StrokeKind::Text: return stroke.key.ch >= 0x20 && stroke.key.ch != 0x7F && Known().textScans[stroke.key.scan];
  }
  return false;
}

}  // namespace record
