// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "hosts/terminal/termcodes.h"

#include <curses.h>
#include <term.h>

#include <termios.h>

#include <cstdint>
#include <cstdlib>

#include "hosts/terminal/output.h"

// term.h defines its capability names as macros; none of them is used here.
#undef clear
#undef bell

namespace hosts::terminal {

namespace {

// An empty format means the terminal lacks the capability, and the result is then empty too, so
// callers can send it unchecked. The text is copied because tiparm returns a buffer of its own
// that later calls reuse.
std::string Param(const std::string& format, int a) {
  if (format.empty()) return {};
  const char* text = tiparm(format.c_str(), a);
  return text == nullptr ? std::string() : std::string(text);
}

std::string Param(const std::string& format, int a, int b) {
  if (format.empty()) return {};
  const char* text = tiparm(format.c_str(), a, b);
  return text == nullptr ? std::string() : std::string(text);
}

// A string capability, empty when absent or cancelled.
std::string Capability(const char* name) {
  // tigetstr returns null for an absent capability and the pointer value -1 for a name that is no
  // string capability; neither may be read as text.
  char* value = tigetstr(name);
  if (value == nullptr || reinterpret_cast<std::intptr_t>(value) == -1) return {};
  return value;
}

// Each pair is a VT100 character and the byte that shows it here: "qx" sets acs['q'] to 'x'. The
// mask keeps the index within the 128 entries, and an odd last byte is ignored.
void MapAcs(TerminalCodes& codes, const std::string& pairs) {
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2)
    codes.acs[static_cast<unsigned char>(pairs[i]) & 0x7F] = pairs[i + 1];
}

// The string capabilities FromEntry reads.
constexpr const char* EntryStrings[] = {"clear", "sgr0",  "bold",  "smul", "rev", "civis", "cnorm",
                                        "enacs", "smacs", "rmacs", "bel",  "cup", "Ss",    "Se",
                                        "setaf", "setab", "acsc",  "dim",  "ed"};

// The B constants need not equal the rates they name, so BaudOf looks them up here.
constexpr std::pair<speed_t, int> Speeds[] = {
    {B50, 50},     {B75, 75},       {B110, 110},     {B134, 134},     {B150, 150},       {B200, 200},
    {B300, 300},   {B600, 600},     {B1200, 1200},   {B1800, 1800},   {B2400, 2400},     {B4800, 4800},
    {B9600, 9600}, {B19200, 19200}, {B38400, 38400}, {B57600, 57600}, {B115200, 115200}, {B230400, 230400},
};

// VT100's own line-drawing characters are the letters that select them.
constexpr const char* Vt100Acs = "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~,,++--..00";

}  // namespace

// The terminal's own key sequences, added to the built-in ones.
struct KeyCapability {
  const char* name;
  NamedKey key;
};
// clang-format off
constexpr KeyCapability KeyCapabilities[] = {
    {"kcuu1", NamedKey::Up},     {"kcud1", NamedKey::Down},    {"kcub1", NamedKey::Left},
    {"kcuf1", NamedKey::Right},  {"khome", NamedKey::Home},    {"kend", NamedKey::End},
    {"kpp", NamedKey::PageUp},   {"knp", NamedKey::PageDown},  {"kich1", NamedKey::Insert},
    {"kdch1", NamedKey::Delete}, {"kf1", NamedKey::F1},        {"kf2", NamedKey::F2},
    {"kf3", NamedKey::F3},       {"kf4", NamedKey::F4},        {"kf5", NamedKey::F5},
    {"kf6", NamedKey::F6},       {"kf7", NamedKey::F7},        {"kf8", NamedKey::F8},
    {"kf9", NamedKey::F9},       {"kf10", NamedKey::F10},      {"kf11", NamedKey::F11},
    {"kf12", NamedKey::F12},     {"kcbt", NamedKey::BackTab},
};
// clang-format on

bool LoadTerminfo(const char* term, int fd) {
  if (term == nullptr || *term == '\0') return false;
  int error = 0;
  // With a place to put the error, setupterm returns ERR for an unknown terminal; given null it
  // would print a message and end the program.
  return setupterm(term, fd, &error) == OK;
}

void UnloadTerminfo() {
  if (cur_term != nullptr) del_curterm(cur_term);
}

std::vector<std::pair<std::string, NamedKey>> TerminfoKeys() {
  std::vector<std::pair<std::string, NamedKey>> keys;
  for (const KeyCapability& capability : KeyCapabilities) {
    const std::string bytes = Capability(capability.name);
    // A key the entry does not define is left out, so no empty sequence reaches the caller.
    if (!bytes.empty()) keys.emplace_back(bytes, capability.key);
  }
  return keys;
}

std::string TerminalCodes::Move(int row, int column) const { return Param(moveFormat, row, column); }
std::string TerminalCodes::Foreground(int colour) const { return Param(foregroundFormat, colour); }
std::string TerminalCodes::Background(int colour) const { return Param(backgroundFormat, colour); }
std::string TerminalCodes::CursorShape(int style) const { return Param(cursorShapeFormat, style); }

// The Linux console's private sequences for the bell's pitch (Hz) and length (ms).
std::string TerminalCodes::BellTone(unsigned hz, unsigned ms) const {
  // Neither Ansi nor FromEntry sets tunableBell; it has to be set on the finished codes before
  // this gives anything.
  if (!tunableBell) return {};
  return "\x1b[10;" + std::to_string(hz) + "]\x1b[11;" + std::to_string(ms) + "]";
}

std::string TerminalCodes::BellToneReset() const { return tunableBell ? "\x1b[10]\x1b[11]" : ""; }

TerminalCodes TerminalCodes::Ansi(int colours) {
  TerminalCodes codes;
  codes.clear = "\x1b[H\x1b[2J";
  codes.clearToEnd = "\x1b[J";
  codes.reset = "\x1b[m";
  codes.bold = "\x1b[1m";
  codes.underline = "\x1b[4m";
  codes.reverse = "\x1b[7m";
  codes.dim = "\x1b[2m";
  codes.hideCursor = "\x1b[?25l";
  codes.showCursor = "\x1b[?25h";
  codes.enterAcs = "\x1b(0";
  codes.exitAcs = "\x1b(B";
  codes.bell.assign(1, '\a');  // one character: GCC 12 misjudges a literal's copy here (-Wrestrict)
  codes.colours = colours;
  codes.moveFormat = "\x1b[%i%p1%d;%p2%dH";
  if (colours > 0) {
    codes.foregroundFormat = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
    codes.backgroundFormat = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  }
  MapAcs(codes, Vt100Acs);
  return codes;
}

// A terminal whose Ss is DECSCUSR (CSI Ps SP q) gets CSI 0 SP q back at
// the end: style 0 is the terminal's default, which is the style its user
// configured. Most entries' Se is CSI 2 SP q instead (xterm, tmux, kitty),
// a steady block whatever the user chose, so it is used only for a cursor
// style set some other way.
std::string CursorShapeResetOf(std::string_view setStyle, std::string_view resetStyle) {
  if (setStyle.starts_with("\x1b[") && setStyle.ends_with(" q")) return "\x1b[0 q";
  if (setStyle.empty()) return "";  // the style is never changed
  return std::string(resetStyle);
}

TerminalCodes TerminalCodes::FromEntry(const TerminfoEntry& entry, bool pauses) {
  const auto string = [&](std::string_view name) {
    const auto found = entry.strings.find(name);
    return found == entry.strings.end() ? std::string() : WithPadding(found->second, pauses);
  };
  TerminalCodes codes;
  codes.clear = string("clear");
  codes.clearToEnd = string("ed");
  codes.reset = string("sgr0");
  codes.bold = string("bold");
  codes.underline = string("smul");
  codes.reverse = string("rev");
  codes.dim = string("dim");
  codes.hideCursor = string("civis");
  codes.showCursor = string("cnorm");
  codes.enableAcs = string("enacs");
  codes.enterAcs = string("smacs");
  codes.exitAcs = string("rmacs");
  codes.bell = string("bel");
  if (codes.bell.empty()) codes.bell.assign(1, '\a');
  codes.moveFormat = string("cup");
  codes.cursorShapeFormat = string("Ss");
  codes.cursorShapeReset = CursorShapeResetOf(codes.cursorShapeFormat, string("Se"));
  const auto colours = entry.numbers.find("colors");
  codes.colours = colours != entry.numbers.end() && colours->second > 0 ? colours->second : 0;
  codes.foregroundFormat = string("setaf");
  codes.backgroundFormat = string("setab");
  if (codes.foregroundFormat.empty() || codes.backgroundFormat.empty()) codes.colours = 0;
  const std::string pairs = string("acsc");
  if (pairs.empty()) {
    codes.enableAcs.clear();
    codes.enterAcs.clear();
    codes.exitAcs.clear();
  }
  MapAcs(codes, pairs);
  return codes;
}

bool PausesForPadding(const TerminfoEntry& entry, int baud, bool noPaddingSet) {
  if (entry.flags.contains("xon") || noPaddingSet) return false;
  const auto speed = entry.numbers.find("pb");
  // An entry without pb pauses at any speed. With pb 9600, 19200 baud pauses and 1200 does not,
  // nor does an unknown speed, which BaudOf reports as 0. A pb of 0 turns the pauses off.
  return speed == entry.numbers.end() || (speed->second > 0 && baud >= speed->second);
}

TerminfoEntry LoadedEntry() {
  TerminfoEntry entry;
  for (const char* name : EntryStrings) {
    const std::string value = Capability(name);
    if (!value.empty()) entry.strings.emplace(name, value);
  }
  for (const char* name : {"colors", "pb"}) {
    const int value = tigetnum(name);
    // Negative results mean the number is absent or the name is not numeric; 0 is a real value and
    // is kept.
    if (value >= 0) entry.numbers.emplace(name, value);
  }
  if (tigetflag("xon") > 0) entry.flags.emplace("xon");
  return entry;
}

int BaudOf(int fd) {
  termios mode{};
  if (tcgetattr(fd, &mode) != 0) return 0;
  const speed_t speed = cfgetospeed(&mode);
  for (const auto& [constant, baud] : Speeds)
    if (constant == speed) return baud;
  // A speed missing from the table counts as unknown, just like a descriptor that is no terminal.
  return 0;
}

}  // namespace hosts::terminal
