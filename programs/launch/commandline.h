// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// What a host executable does with its command line. The game takes none;
// the host answers --help and --version itself, takes its own options, and
// refuses anything else, as GNU programs do: options may be abbreviated to
// any unique prefix, and "--" ends them.
#pragma once

#include <cstdio>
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
  // What it takes: nothing, an argument ("FILE": --record FILE or
  // --record=FILE), or the operands after the options, at least one ("FILE...").
  // GCC asks for every member of a brace initialisation without one of its own.
  std::string_view argument = {};  // NOLINT(readability-redundant-member-init)
  bool TakesOperands() const { return argument.ends_with("..."); }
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

// Whether args (argv without the program name), which AnswerCommandLine has
// accepted, name option, whole or by a prefix.
bool HasOption(std::span<const char* const> args, const HostOption& option);

// What option was given in args, which AnswerCommandLine has accepted for
// a program with options among them: its argument (the last one given) or
// the operands it takes; nothing when it was not given.
std::vector<std::string> OptionArguments(std::span<const char* const> args, std::span<const HostOption> options,
                                         const HostOption& option);

// Writes answer to out and err; the exit code, which is 1 when standard
// output could not take it (a full disk, a closed pipe), said on err.
int PrintAnswer(const CommandLineAnswer& answer, std::string_view program, std::FILE* out, std::FILE* err);

// AnswerCommandLine on main's arguments, printing its answer; the exit code
// when the process should end here. Every program starts here, so this is
// also where a closed pipe stops being a signal that kills the program: a
// write to it fails, and the program says so or goes on without it.
std::optional<int> HandleCommandLine(int argc, const char* const* argv, const ProgramInfo& program);

}  // namespace launch
