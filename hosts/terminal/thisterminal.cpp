// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "hosts/terminal/thisterminal.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hosts/terminal/keydecoder.h"
#include "hosts/terminal/renderer.h"
#include "hosts/terminal/termcodes.h"
#include "hosts/terminal/tty.h"
#include "hosts/text/escaped.h"

namespace hosts::terminal {

namespace {

int EscapeDelayMs() {
  const char* set = std::getenv("ESCDELAY");
  if (set != nullptr && *set != '\0') {
    char* end = nullptr;
    const long ms = std::strtol(set, &end, 10);
    if (*end == '\0' && ms >= 0 && ms <= 10'000) return static_cast<int>(ms);
  }
  return HostOptions{}.escapeDelayMs;
}

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// VELN_MONOCHROME asks for the monochrome adapter's own look; NO_COLOR, or
// a terminal without colours, gets styles that tell everything apart.
ColourDepth DepthOf(int colours) {
  if (Set("VELN_MONOCHROME")) return ColourDepth::Monochrome;
  if (Set("NO_COLOR") || colours < 8) return ColourDepth::Colourless;
  if (colours >= 256) return ColourDepth::Xterm256;
  if (colours >= 16) return ColourDepth::Sixteen;
  return ColourDepth::Eight;
}

}  // namespace

ThisTerminal::ThisTerminal(std::string_view program, std::string_view title) {
  const std::string name(program);
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    problem_ = name + ": standard input and output must be a terminal; the game runs in an 80x25 terminal.\n";
    return;
  }
  std::setlocale(LC_ALL, "");
  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

  const char* term = std::getenv("TERM");
  // TERM comes from outside: a message shows it escaped, and only its start
  // (appended, as GCC 12 misjudges a literal put in front of a string).
  std::string shownTerm(1, '"');
  shownTerm += Escaped(term == nullptr ? "" : term, EchoLimit);
  shownTerm += '"';
  TerminalCodes codes;
  KeyDecoder decoder(utf8);
  if (LoadTerminfo(term, STDOUT_FILENO)) {
    const TerminfoEntry entry = LoadedEntry();
    const char* noPadding = std::getenv("NCURSES_NO_PADDING");
    codes = TerminalCodes::FromEntry(entry, PausesForPadding(entry, BaudOf(STDOUT_FILENO), noPadding != nullptr));
    for (const auto& [bytes, key] : TerminfoKeys()) decoder.AddSequence(bytes, key);
  } else {
    note_ = term == nullptr || *term == '\0'
                ? name + ": TERM is not set; using plain ANSI terminal sequences with 8 colours.\n"
                : name + ": the terminal type " + shownTerm +
                      " is unknown to terminfo; using plain ANSI terminal sequences with 8 colours.\n";
    codes = TerminalCodes::Ansi(8);
  }
  if (codes.moveFormat.empty()) {
    problem_ = name + ": the terminal type " + shownTerm +
               " cannot move the cursor; the game needs a terminal that can, such as xterm, vt100 or linux.\n";
    return;
  }
  codes.tunableBell = term != nullptr && std::strncmp(term, "linux", 5) == 0;
  const ColourDepth depth = DepthOf(codes.colours);
  HostOptions options;
  options.escapeDelayMs = EscapeDelayMs();
  options.title = title;
  // Without colours the PC is a monochrome one, whichever look it gets.
  const bool monochrome = depth == ColourDepth::Monochrome || depth == ColourDepth::Colourless;
  adapter_ = monochrome ? pc::Adapter::Monochrome : pc::Adapter::Colour;
  tty_ = std::make_unique<Tty>(STDIN_FILENO, STDOUT_FILENO);
  host_ = std::make_unique<TerminalHost>(*tty_, Renderer(codes, depth, utf8), std::move(decoder), options);
}

}  // namespace hosts::terminal
