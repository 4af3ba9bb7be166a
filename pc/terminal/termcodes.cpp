/*
 * Builds the strings that drive the terminal, either from the loaded terminfo entry or from fixed
 * ANSI sequences. Both builders fill the same struct, so the methods that expand a parameter
 * string work the same way for either source. An empty string means the terminal lacks that
 * feature, and it stays empty through expansion, so callers can send it without a test.
 * LoadTerminfo has to succeed before FromTerminfo or TerminfoKeys is called, as both query the
 * entry it makes current.
 */
#include "pc/terminal/termcodes.h"

#include <curses.h>
#include <term.h>

#include <cstdint>
#include <cstdlib>

// term.h defines its capability names as macros; none of them is used here.
#undef clear
#undef bell

namespace pc::terminal {

namespace {

std::string Param(const std::string& format, int a) {
  if (format.empty()) return {};
  // The result of tiparm lies in a buffer that later calls reuse, so it is copied into a string at
  // once.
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
  char* value = tigetstr(name);
  // tigetstr returns -1 cast to a pointer when the name is not a string capability, so a null test
  // alone would let a bad pointer through.
  if (value == nullptr || reinterpret_cast<std::intptr_t>(value) == -1) return {};
  return value;
}

// Each pair is a VT100 character followed by the byte this terminal wants for it. An odd character
// at the end is ignored, and the mask keeps the index inside the 128 entries.
void MapAcs(TerminalCodes& codes, const std::string& pairs) {
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2)
    codes.acs[static_cast<unsigned char>(pairs[i]) & 0x7F] = pairs[i + 1];
}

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

bool LoadTerminfo(int fd) {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') return false;
  // With a null error pointer setupterm would print a message and exit the program on failure;
  // with this one it returns.
  int error = 0;
  return setupterm(nullptr, fd, &error) == OK;
}

std::vector<std::pair<std::string, NamedKey>> TerminfoKeys() {
  std::vector<std::pair<std::string, NamedKey>> keys;
  for (const KeyCapability& capability : KeyCapabilities) {
    const std::string bytes = Capability(capability.name);
    if (!bytes.empty()) keys.emplace_back(bytes, capability.key);
  }
  return keys;
}

std::string TerminalCodes::Move(int row, int column) const { return Param(moveFormat, row, column); }
std::string TerminalCodes::Foreground(int colour) const { return Param(foregroundFormat, colour); }
std::string TerminalCodes::Background(int colour) const { return Param(backgroundFormat, colour); }
std::string TerminalCodes::CursorShape(int style) const { return Param(cursorShapeFormat, style); }

TerminalCodes TerminalCodes::Ansi(int colours) {
  TerminalCodes codes;
  codes.clear = "\x1b[H\x1b[2J";
  codes.reset = "\x1b[m";
  codes.bold = "\x1b[1m";
  codes.underline = "\x1b[4m";
  codes.reverse = "\x1b[7m";
  codes.hideCursor = "\x1b[?25l";
  codes.showCursor = "\x1b[?25h";
  codes.enterAcs = "\x1b(0";
  codes.exitAcs = "\x1b(B";
  codes.bell = "\a";
  codes.colours = colours;
  // %i adds one to both parameters, as ANSI positions count from 1: Move(0, 0) gives row 1, column
  // 1.
  codes.moveFormat = "\x1b[%i%p1%d;%p2%dH";
  if (colours > 0) {
    // Three ranges: colour 4 gives 34, colour 12 gives 94 (9, then 12 - 8), and colour 200 gives
    // 38;5;200. The background uses 44, 104 and 48;5;200 for the same colours.
    codes.foregroundFormat = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
    codes.backgroundFormat = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  }
  MapAcs(codes, Vt100Acs);
  return codes;
}

TerminalCodes TerminalCodes::FromTerminfo() {
  TerminalCodes codes;
  codes.clear = Capability("clear");
  codes.reset = Capability("sgr0");
  codes.bold = Capability("bold");
  codes.underline = Capability("smul");
  codes.reverse = Capability("rev");
  codes.hideCursor = Capability("civis");
  codes.showCursor = Capability("cnorm");
  codes.enableAcs = Capability("enacs");
  codes.enterAcs = Capability("smacs");
  codes.exitAcs = Capability("rmacs");
  codes.bell = Capability("bel");
  if (codes.bell.empty()) codes.bell = "\a";
  codes.moveFormat = Capability("cup");
  codes.cursorShapeFormat = Capability("Ss");
  codes.cursorShapeReset = Capability("Se");
  const int colours = tigetnum("colors");
  // tigetnum gives a negative number when the entry has no colour count.
  codes.colours = colours > 0 ? colours : 0;
  codes.foregroundFormat = Capability("setaf");
  codes.backgroundFormat = Capability("setab");
  if (codes.foregroundFormat.empty() || codes.backgroundFormat.empty()) codes.colours = 0;
  const std::string pairs = Capability("acsc");
  // Without a character map the switching strings go too, since an empty enterAcs tells callers
  // there is no line-drawing set.
  if (pairs.empty()) {
    codes.enableAcs.clear();
    codes.enterAcs.clear();
    codes.exitAcs.clear();
  }
  MapAcs(codes, pairs);
  return codes;
}

}  // namespace pc::terminal
