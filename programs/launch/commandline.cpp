#include "programs/launch/commandline.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>
#include <vector>

#include "hosts/text/escaped.h"

namespace launch {

namespace {

constexpr int UsageErrorCode = 2;
constexpr std::string_view Help = "--help";
constexpr std::string_view Version = "--version";
// After the version, as GNU programs print them: the copyright, the licence
// (the LICENSE file) and what it means.
constexpr std::string_view VersionNotice =
    "Copyright (c) 2026 the Veln developers.\n"
    "License MIT: <https://opensource.org/license/mit>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// An option as usage and help show it: with what it takes.
std::string Named(const HostOption& option) {
  return std::string(option.name) + (option.argument.empty() ? "" : " " + std::string(option.argument));
}

// The usage line, folded before a word that would pass the terminal's 80
// columns, its further lines indented under the first option.
std::string Usage(const ProgramInfo& program) {
  const std::string head = "usage: " + std::string(program.name);
  if (program.options.empty()) return head + " [--help | --version]";
  std::vector<std::string> words;
  for (const HostOption& option : program.options) words.push_back("[" + Named(option) + "]");
  words.emplace_back("| --help | --version");
  constexpr std::size_t Columns = 80;
  std::string usage = head;
  std::size_t lineStart = 0;
  for (const std::string& word : words) {
    if (usage.size() - lineStart + 1 + word.size() > Columns) {
      usage += "\n" + std::string(head.size(), ' ');
      lineStart = usage.size() - head.size();
    }
    usage += " " + word;
  }
  return usage;
}

std::string HelpText(const ProgramInfo& program) {
  std::string text =
      Usage(program) + "\n" + std::string(program.purpose) +
      "\nIt takes the options below and nothing else; the game's keys, exit codes\nand environment are in "
      "veln(6).\n\n";
  const auto line = [&](std::string_view name, std::string_view help) {
    text +=
        "  " + std::string(name) + std::string(name.size() < 18 ? 18 - name.size() : 1, ' ') + std::string(help) + "\n";
  };
  for (const HostOption& option : program.options) line(Named(option), option.help);
  line(Help, "show this help and exit");
  line(Version, "show the version and exit");
  return text;
}

const HostOption* HostOptionOf(std::string_view arg, const ProgramInfo& program) {
  const auto found = std::find_if(program.options.begin(), program.options.end(),
                                  [&](const HostOption& option) { return option.name == arg; });
  return found == program.options.end() ? nullptr : &*found;
}

}  // namespace

std::optional<CommandLineAnswer> AnswerCommandLine(std::span<const char* const> args, const ProgramInfo& program) {
  const std::string name(program.name);
  if (args.size() == 1 && args[0] == Help) return CommandLineAnswer{0, HelpText(program), ""};
  if (args.size() == 1 && args[0] == Version) {
    return CommandLineAnswer{0, name + " " + std::string(program.version) + "\n" + std::string(VersionNotice), ""};
  }
  const auto refuse = [&](const std::string& problem) {
    return CommandLineAnswer{UsageErrorCode, "", name + ": " + problem + "; " + Usage(program) + "\n"};
  };
  bool alone = false;  // --help or --version among other arguments
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const HostOption* option = HostOptionOf(arg, program);
    if (arg == Help || arg == Version) {
      alone = true;
    } else if (option == nullptr) {
      return refuse("unknown argument '" + hosts::Escaped(arg) + "'");
    } else if (!option->argument.empty()) {
      if (i + 1 == args.size()) return refuse(std::string(option->name) + " needs " + std::string(option->argument));
      i = option->TakesAll() ? args.size() : i + 1;
    }
  }
  if (alone) return refuse("too many arguments");
  return std::nullopt;
}

bool HasOption(std::span<const char* const> args, const HostOption& option) {
  return std::any_of(args.begin(), args.end(), [&](std::string_view arg) { return arg == option.name; });
}

std::vector<std::string> OptionArguments(std::span<const char* const> args, const HostOption& option) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] != option.name) continue;
    if (option.TakesAll()) return {args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end()};
    if (i + 1 < args.size()) return {args[i + 1]};
  }
  return {};
}

std::optional<int> HandleCommandLine(int argc, const char* const* argv, const ProgramInfo& program) {
  const std::span<const char* const> all(argv, argc > 0 ? static_cast<std::size_t>(argc) : 0);
  const auto answer = AnswerCommandLine(all.empty() ? all : all.subspan(1), program);
  if (!answer) return std::nullopt;
  std::fputs(answer->out.c_str(), stdout);
  std::fputs(answer->err.c_str(), stderr);
  return answer->exitCode;
}

}  // namespace launch
