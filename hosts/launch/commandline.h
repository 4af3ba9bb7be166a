// What a host executable does with its command line. The game takes none;
// the host answers --help and --version itself, takes its own options, and
// refuses anything else.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace launch {

// An option of the host itself, such as how a window shows the screen.
struct HostOption {
  std::string_view name;  // "--square-pixels"
  std::string_view help;  // what it does, for --help
};

// The option every program offers a lone player: a computer opponent that
// looks ahead instead of calling at random.
inline constexpr HostOption StrongComputerOption{"--strong-computer",
                                                 "the computer opponent looks ahead, not picking at random"};

// The executable as its usage and version lines name it.
struct ProgramInfo {
  std::string_view name;     // "veln"
  std::string_view purpose;  // one line: what this executable is
  std::string_view version;  // the project's version, "1.0.0"
  std::span<const HostOption> options = {};
};

struct CommandLineAnswer {
  int exitCode = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error
};

// text as it may be shown on a terminal: a backslash, control characters
// (C0, DEL and C1) and bytes that are not UTF-8 become visible escapes
// (\\, \e, \n, \x01, \u009b, \xff), so an argument echoed in a message
// never drives the terminal; other characters stay as they are.
std::string Escaped(std::string_view text);

// The answer to args (argv without the program name), or nothing when the
// game is to run: no arguments, or only the host's own options.
std::optional<CommandLineAnswer> AnswerCommandLine(std::span<const char* const> args, const ProgramInfo& program);

// Whether args (argv without the program name) hold option.
bool HasOption(std::span<const char* const> args, const HostOption& option);

// AnswerCommandLine on main's arguments, printing its answer; the exit code
// when the process should end here.
std::optional<int> HandleCommandLine(int argc, const char* const* argv, const ProgramInfo& program);

}  // namespace launch
