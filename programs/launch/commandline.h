// What a host executable does with its command line. The game takes none;
// the host answers --help and --version itself, takes its own options, and
// refuses anything else.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace launch {

// An option of the host itself, such as how a window shows the screen.
struct HostOption {
  std::string_view name;  // "--square-pixels"
  std::string_view help;  // what it does, for --help
  // What it takes after it: nothing, one argument ("FILE") or all the
  // arguments after it, at least one ("FILE...").
  std::string_view argument = {};
  bool TakesAll() const { return argument.ends_with("..."); }
};

// The executable as its usage and version lines name it.
struct ProgramInfo {
  std::string_view name;     // "veln"
  std::string_view purpose;  // one line: what this executable is
  std::string_view version;  // the project's version, "1.0.0"
  std::span<const HostOption> options;
};

struct CommandLineAnswer {
  int exitCode = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error
};

// The answer to args (argv without the program name), or nothing when the
// game is to run: no arguments, or only the host's own options.
std::optional<CommandLineAnswer> AnswerCommandLine(std::span<const char* const> args, const ProgramInfo& program);

// Whether args (argv without the program name) hold option.
bool HasOption(std::span<const char* const> args, const HostOption& option);
// The arguments option takes in args, as AnswerCommandLine let them pass:
// empty when args do not hold it.
std::vector<std::string> OptionArguments(std::span<const char* const> args, const HostOption& option);

// AnswerCommandLine on main's arguments, printing its answer; the exit code
// when the process should end here.
std::optional<int> HandleCommandLine(int argc, const char* const* argv, const ProgramInfo& program);

}  // namespace launch
