// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "programs/launch/commandline.h"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>
#include <vector>

#include "hosts/text/escaped.h"

namespace launch {

namespace {

constexpr int UsageErrorCode = 2;
constexpr int WriteErrorCode = 1;
constexpr HostOption Help{"--help", "display this help and exit"};
constexpr HostOption Version{"--version", "output version information and exit"};
// After the version, as GNU programs print them: the copyright, the licence
// (the LICENSE file) and what it means.
constexpr std::string_view VersionNotice =
    "Copyright (c) 2026 the Veln developers.\n"
    "License MIT: <https://opensource.org/license/mit>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";
constexpr std::size_t Columns = 80;

// An option as the help shows it: with what it takes.
std::string Shown(const HostOption& option) {
  std::string shown(option.name);
  if (!option.argument.empty()) shown += " " + std::string(option.argument);
  return shown;
}

// A host's options, then --help and --version: the table getopt_long reads.
std::vector<HostOption> AllOptions(const ProgramInfo& program) {
  std::vector<HostOption> all(program.options.begin(), program.options.end());
  all.push_back(Help);
  all.push_back(Version);
  return all;
}

std::string_view WithoutDashes(std::string_view name) { return name.substr(std::min<std::size_t>(2, name.size())); }

// An option's line of the help: the name where GNU puts a long option
// without a short one, the text in a column after the longest name, folded
// before a word that would pass the terminal's 80 columns.
void AppendOptionLine(std::string& text, const HostOption& option, std::size_t column) {
  std::string line = "      ";
  line += Shown(option);
  line.append(column - line.size(), ' ');
  std::string_view rest = option.help;
  while (!rest.empty()) {
    const std::size_t room = Columns - column;
    std::size_t cut = rest.size();
    if (cut > room) {
      const std::size_t space = rest.rfind(' ', room);
      cut = space == std::string_view::npos || space == 0 ? room : space;
    }
    line += rest.substr(0, cut);
    rest.remove_prefix(cut);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    text += line;
    text += '\n';
    line.assign(column, ' ');
  }
}

std::string HelpText(const ProgramInfo& program) {
  std::string text = "Usage: ";
  text += program.name;
  text += " [OPTION]...\n";
  text += program.purpose;
  text +=
      "\nIt takes the options below and nothing else; the game's keys, exit codes\nand environment are in "
      "veln(6).\n\n";
  const std::vector<HostOption> all = AllOptions(program);
  std::size_t longest = 0;
  for (const HostOption& option : all) longest = std::max(longest, Shown(option).size());
  for (const HostOption& option : all) AppendOptionLine(text, option, 6 + longest + 2);
  return text;
}

std::string VersionText(const ProgramInfo& program) {
  std::string text(program.name);
  text += ' ';
  text += program.version;
  text += '\n';
  text += VersionNotice;
  return text;
}

// getopt_long's value for all[i]: above every byte, which it returns for
// a one-letter option.
constexpr int FirstValue = 256;

// What getopt_long refused in arg (refused is its optopt), in glibc's words.
std::string Problem(std::string_view arg, int refused, const std::vector<HostOption>& all) {
  if (!arg.starts_with("--")) {
    // A single dash: one letter, and the program has no one-letter options.
    return "invalid option -- '" + hosts::Escaped(std::string(1, static_cast<char>(refused))) + "'";
  }
  if (refused >= FirstValue) {
    return "option '" + std::string(all[static_cast<std::size_t>(refused - FirstValue)].name) +
           "' doesn't allow an argument";
  }
  const std::string_view name = WithoutDashes(arg).substr(0, WithoutDashes(arg).find('='));
  std::string possibilities;
  int matches = 0;
  for (const HostOption& option : all) {
    if (!WithoutDashes(option.name).starts_with(name)) continue;
    possibilities += " '" + std::string(option.name) + "'";
    ++matches;
  }
  if (matches > 1)
    return "option '" + hosts::Escaped(arg, hosts::EchoLimit) + "' is ambiguous; possibilities:" + possibilities;
  return "unrecognized option '" + hosts::Escaped(arg, hosts::EchoLimit) + "'";
}

bool WriteAll(std::FILE* stream, const std::string& text) {
  if (text.empty()) return true;
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::fflush(stream) == 0;
}

// A run of getopt_long over args with options (and --help, --version):
// each option given, with its argument, in order, then the operands.
struct Given {
  struct Option {
    const HostOption* option;
    std::string argument;
  };
  std::vector<Option> options;
  std::vector<std::string> operands;
  std::optional<std::string> problem;  // what getopt_long refused, in glibc's words
};

Given GivenIn(std::span<const char* const> args, const std::vector<HostOption>& all, std::string_view program) {
  // getopt_long's table: each option's name without its dashes.
  std::vector<std::string> names;
  names.reserve(all.size());
  for (const HostOption& option : all) names.emplace_back(WithoutDashes(option.name));
  std::vector<option> table;
  table.reserve(names.size() + 1);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool takesArgument = !all[i].argument.empty() && !all[i].TakesOperands();
    table.push_back(
        {names[i].c_str(), takesArgument ? required_argument : no_argument, nullptr, FirstValue + static_cast<int>(i)});
  }
  table.push_back({nullptr, 0, nullptr, 0});
  // getopt_long reorders the pointers, never the texts; a copy of the
  // program's name comes first, as in main's argv.
  std::string self(program);
  std::vector<char*> argv{self.data()};
  for (const char* arg : args) argv.push_back(const_cast<char*>(arg));  // NOLINT(cppcoreguidelines-pro-type-const-cast)
  argv.push_back(nullptr);
  const int argc = static_cast<int>(argv.size() - 1);

  Given given;
  optind = 0;  // glibc starts afresh, as for a new argv
  opterr = 0;  // the messages are ours, to go into the answer
  for (;;) {
    optopt = 0;
    // The leading ':' tells a missing argument (':') from an unknown option ('?').
    const int value = getopt_long(argc, argv.data(), ":", table.data(), nullptr);
    if (value == -1) break;
    if (value == ':') {
      given.problem =
          "option '" + std::string(all[static_cast<std::size_t>(optopt - FirstValue)].name) + "' requires an argument";
      return given;
    }
    if (value == '?') {
      given.problem = Problem(argv[static_cast<std::size_t>(optind) - 1], optopt, all);
      return given;
    }
    given.options.push_back({&all[static_cast<std::size_t>(value - FirstValue)], optarg != nullptr ? optarg : ""});
  }
  for (int i = optind; i < argc; ++i) given.operands.emplace_back(argv[static_cast<std::size_t>(i)]);
  return given;
}

}  // namespace

std::optional<CommandLineAnswer> AnswerCommandLine(std::span<const char* const> args, const ProgramInfo& program) {
  const std::vector<HostOption> all = AllOptions(program);
  const std::string self(program.name);
  const auto refuse = [&](const std::string& problem) {
    return CommandLineAnswer{UsageErrorCode, "",
                             self + ": " + problem + "\nTry '" + self + " --help' for more information.\n"};
  };
  const Given given = GivenIn(args, all, program.name);
  const HostOption* takesOperands = nullptr;
  for (const Given::Option& option : given.options) {
    if (option.option->name == Help.name) return CommandLineAnswer{0, HelpText(program), ""};
    if (option.option->name == Version.name) return CommandLineAnswer{0, VersionText(program), ""};
    if (option.option->TakesOperands()) takesOperands = option.option;
  }
  if (given.problem) return refuse(*given.problem);
  if (takesOperands != nullptr && given.operands.empty())
    return refuse("option '" + std::string(takesOperands->name) + "' requires " + std::string(takesOperands->argument));
  if (takesOperands == nullptr && !given.operands.empty())
    return refuse("extra operand '" + hosts::Escaped(given.operands.front(), hosts::EchoLimit) + "'");
  return std::nullopt;
}

std::vector<std::string> OptionArguments(std::span<const char* const> args, std::span<const HostOption> options,
                                         const HostOption& option) {
  const std::vector<HostOption> all(options.begin(), options.end());
  const Given given = GivenIn(args, all, "veln");
  std::vector<std::string> found;
  for (const Given::Option& one : given.options) {
    if (one.option->name != option.name) continue;
    if (option.TakesOperands()) return given.operands;
    found = {one.argument};
  }
  return found;
}

bool HasOption(std::span<const char* const> args, const HostOption& option) {
  for (const std::string_view arg : args) {
    if (arg == "--") return false;
    if (arg.size() > 2 && arg.starts_with("--") && option.name.starts_with(arg)) return true;
  }
  return false;
}

int PrintAnswer(const CommandLineAnswer& answer, std::string_view program, std::FILE* out, std::FILE* err) {
  errno = 0;
  if (!WriteAll(out, answer.out)) {
    const int error = errno;
    std::string message(program);
    message += ": write error";
    if (error != 0) message += std::string(": ") + std::strerror(error);
    message += '\n';
    WriteAll(err, message);
    return WriteErrorCode;
  }
  WriteAll(err, answer.err);  // nothing is left to tell of a failure here
  return answer.exitCode;
}

std::optional<int> HandleCommandLine(int argc, const char* const* argv, const ProgramInfo& program) {
  std::signal(SIGPIPE, SIG_IGN);
  const std::span<const char* const> all(argv, argc > 0 ? static_cast<std::size_t>(argc) : 0);
  const auto answer = AnswerCommandLine(all.empty() ? all : all.subspan(1), program);
  if (!answer) return std::nullopt;
  return PrintAnswer(*answer, program.name, stdout, stderr);
}

}  // namespace launch
