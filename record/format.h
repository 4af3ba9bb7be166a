// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// A run's record as text: the machine's configuration and every input it
// took, in order, one a line, so that the run plays again the same on any
// host. The format (README.md, "Keeping a run"):
//
//   veln-record 1          the format and its version
//   adapter colour         or monochrome
//   computer random        the computer opponent's play: random or look-ahead
//   clock 45296789         the time of day at power-on, ms since midnight
//   3 +1503211408 A        then one input a line: how many host calls after the
//   0 +2101 Enter          line before it came (the point of the run), and what:
//   ...                    the clock moved on (+ns), strokes of one batch,
//   0 end 255              break-request, end-request, output-failure CODE,
//                          halt; a finished run's last line is end CODE or halt.
//
// Strokes: a printable character as itself (text typed on the key that types
// it on a US keyboard), Space, Enter, Esc, Bksp, Tab, Break, and any other as
// kSS.CC (a key) or tSS.CC (text), scan code and character in hex.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pc/host.h"

namespace record {

inline constexpr std::string_view FormatName = "veln-record";
inline constexpr int FormatVersion = 1;
// A record is read whole; a run of days at a key a second stays well below.
inline constexpr std::size_t MaxRecordBytes = 16 * 1024 * 1024;
inline constexpr std::size_t MaxLineBytes = 4096;

// How the computer opponent plays: the game's option.
enum class Computer : std::uint8_t { Random, LookAhead };

struct Event {
  enum class Kind : std::uint8_t { Strokes, CatchUp, BreakRequest, EndRequest, OutputFailure, Halt, End };
  Kind kind = Kind::Strokes;
  std::uint64_t call = 0;  // the host call it came in, counted from power-on
  std::vector<pc::Stroke> strokes;
  std::uint64_t ns = 0;  // CatchUp: how far the clock moved on
  int code = 0;          // OutputFailure, End
  int line = 0;          // its line in the record
  friend bool operator==(const Event&, const Event&) = default;
};

struct Run {
  pc::Adapter adapter = pc::Adapter::Colour;
  Computer computer = Computer::Random;
  std::uint64_t clockMs = 0;  // time of day at power-on
  std::vector<Event> events;  // a finished run's last is End or Halt
  int lines = 0;              // lines in the record

  // The run ended (the record does not stop short of its end).
  bool Finished() const;
  // The machine the run was made on.
  pc::MachineConfig Config() const;
};

struct Refusal {
  int line = 0;  // 0: the record as a whole
  std::string what;
};

// The run in text, or why text is no record this version can replay:
// damaged, cut off in a line, of a newer version, or holding what no run
// gives (times that run backwards, strokes no keyboard makes).
std::variant<Run, Refusal> Parse(std::string_view text);

// The first lines of a record of run.
std::string HeaderText(const Run& run);
// event's line, previousCall being the call of the event before it.
std::string EventLine(const Event& event, std::uint64_t previousCall);
// The whole record.
std::string Text(const Run& run);

// A stroke as the record writes it, and back.
std::string StrokeToken(const pc::Stroke& stroke);
std::optional<pc::Stroke> StrokeOfToken(std::string_view token);
// Some key of a PC keyboard, or some host's typing, gives stroke.
bool StrokeExists(const pc::Stroke& stroke);

}  // namespace record
