/*
 * Answers a command line that asks for help, for the version or for something unknown.
 * AnswerCommandLine only builds the texts and the exit code; HandleCommandLine prints them and
 * passes the code on. No value from either means there were no arguments to answer.
 */
#include "pc/commandline.h"

#include <cstdio>

namespace pc {

namespace {

constexpr int UsageErrorCode = 2;

std::string Usage(const ProgramInfo& program) {
  return "usage: " + std::string(program.name) + " [--help | --version]";
}

std::string Help(const ProgramInfo& program) {
  return Usage(program) + "\n" + std::string(program.purpose) +
         "\nThe game takes no arguments; its keys, exit codes and environment are in veln(6).\n"
         "\n"
         "  --help     show this help and exit\n"
         "  --version  show the version and exit\n";
}

}  // namespace

std::optional<CommandLineAnswer> AnswerCommandLine(std::span<const char* const> args, const ProgramInfo& program) {
  const std::string name(program.name);
  if (args.empty()) return std::nullopt;
  // Checked before the words themselves, so --help --version together is a usage error with exit
  // code 2.
  if (args.size() > 1)
    return CommandLineAnswer{UsageErrorCode, "", name + ": too many arguments; " + Usage(program) + "\n"};
  const std::string_view arg = args[0];
  if (arg == "--help") return CommandLineAnswer{0, Help(program), ""};
  if (arg == "--version") return CommandLineAnswer{0, name + " " + std::string(program.version) + "\n", ""};
  return CommandLineAnswer{UsageErrorCode, "",
                           name + ": unknown argument '" + std::string(arg) + "'; " + Usage(program) + "\n"};
}

std::optional<int> HandleCommandLine(int argc, const char* const* argv, const ProgramInfo& program) {
  const std::span<const char* const> all(argv, argc > 0 ? static_cast<std::size_t>(argc) : 0);
  // An empty span is passed on as it is, since subspan(1) on it would be undefined.
  const auto answer = AnswerCommandLine(all.empty() ? all : all.subspan(1), program);
  if (!answer) return std::nullopt;
  // Each answer fills only one of the two texts, so the other call prints nothing.
  std::fputs(answer->out.c_str(), stdout);
  std::fputs(answer->err.c_str(), stderr);
  return answer->exitCode;
}

}  // namespace pc
