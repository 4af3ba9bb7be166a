#include "programs/veln/in_terminal.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hosts/launch/localclock.h"
#include "hosts/launch/run.h"
#include "hosts/terminal/host.h"
#include "hosts/terminal/keydecoder.h"
#include "hosts/terminal/options.h"
#include "hosts/terminal/renderer.h"
#include "hosts/terminal/termcodes.h"
#include "hosts/terminal/tty.h"
#include "pc/host.h"

namespace {

using namespace pc::terminal;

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

int RunInThisTerminal(const std::function<void()>& program) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    std::fputs("veln: standard input and output must be a terminal; the game runs in an 80x25 terminal.\n", stderr);
    return 2;
  }
  std::setlocale(LC_ALL, "");
  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

  const char* term = std::getenv("TERM");
  std::string fallbackNote;
  TerminalCodes codes;
  KeyDecoder decoder(utf8);
  if (LoadTerminfo(term, STDOUT_FILENO)) {
    const TerminfoEntry entry = LoadedEntry();
    const char* noPadding = std::getenv("NCURSES_NO_PADDING");
    codes = TerminalCodes::FromEntry(entry, PausesForPadding(entry, BaudOf(STDOUT_FILENO), noPadding != nullptr));
    for (const auto& [bytes, key] : TerminfoKeys()) decoder.AddSequence(bytes, key);
  } else {
    // Told once the game is over, where it stays readable.
    fallbackNote = term == nullptr || *term == '\0'
                       ? "veln: TERM is not set; using plain ANSI terminal sequences with 8 colours.\n"
                       : "veln: the terminal type \"" + std::string(term) +
                             "\" is unknown to terminfo; using plain ANSI terminal sequences with 8 colours.\n";
    codes = TerminalCodes::Ansi(8);
  }
  if (codes.moveFormat.empty()) {
    std::fprintf(stderr,
                 "veln: the terminal type \"%s\" cannot move the cursor; the game needs a terminal that can, "
                 "such as xterm, vt100 or linux.\n",
                 term);
    return 2;
  }
  codes.tunableBell = term != nullptr && std::strncmp(term, "linux", 5) == 0;
  const ColourDepth depth = DepthOf(codes.colours);
  HostOptions options;
  options.escapeDelayMs = EscapeDelayMs();

  Tty tty(STDIN_FILENO, STDOUT_FILENO);
  TerminalHost host(tty, Renderer(codes, depth, utf8), std::move(decoder), options);
  // Without colours the game runs on a monochrome PC, whichever look it gets.
  const bool monochrome = depth == ColourDepth::Monochrome || depth == ColourDepth::Colourless;
  pc::MachineConfig config = pc::ShippedConfig(monochrome ? pc::Adapter::Monochrome : pc::Adapter::Colour);
  config.timeOfDayStartMs = pc::LocalTimeOfDayMs();
  pc::Machine machine(host, config);
  if (!host.Start(machine)) {
    std::fputs("veln: the terminal cannot be put into raw mode.\n", stderr);
    return 2;
  }

  const pc::RunEnd end = pc::RunProgram(machine, program);
  host.Finish(machine, {end.exitCode, "", false});
  if (end.how == pc::RunEnd::How::Failed) {
    std::fprintf(stderr, "veln: %s.\n", pc::RunEnd::FailureNote);
  } else if (!fallbackNote.empty()) {
    std::fputs(fallbackNote.c_str(), stderr);
  }
  return end.exitCode;
}
