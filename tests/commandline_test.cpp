// The executables' command line: the game runs only with no arguments;
// --help and --version answer on standard output, anything else is refused
// on standard error with exit code 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/commandline.h"

namespace {

const pc::ProgramInfo Program{"veln", "Veln in a test.", "9.8.7"};

struct Case {
  const char* name;
  std::vector<const char*> args;
  bool runs;
  int exitCode;
  std::string out;  // what standard output starts with
  std::string err;  // standard error, whole
};

TEST(CommandLine, AnswersEachArgumentList) {
  const std::string usage = "usage: veln [--help | --version]";
  const std::vector<Case> cases = {
      {"no argument", {}, true, 0, "", ""},
      {"help", {"--help"}, false, 0, usage + "\nVeln in a test.\n", ""},
      {"version", {"--version"}, false, 0, "veln 9.8.7\n", ""},
      {"unknown", {"--colour"}, false, 2, "", "veln: unknown argument '--colour'; " + usage + "\n"},
      {"single dash", {"-h"}, false, 2, "", "veln: unknown argument '-h'; " + usage + "\n"},
      {"empty", {""}, false, 2, "", "veln: unknown argument ''; " + usage + "\n"},
      {"two arguments", {"--help", "--version"}, false, 2, "", "veln: too many arguments; " + usage + "\n"},
      {"help twice", {"--help", "--help"}, false, 2, "", "veln: too many arguments; " + usage + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto answer = pc::AnswerCommandLine(c.args, Program);
    ASSERT_EQ(!answer.has_value(), c.runs);
    if (!answer) continue;
    EXPECT_EQ(answer->exitCode, c.exitCode);
    EXPECT_EQ(answer->out.substr(0, c.out.size()), c.out);
    EXPECT_EQ(answer->err, c.err);
    EXPECT_NE(answer->out.empty(), answer->err.empty()) << "an answer goes to exactly one stream";
  }
}

TEST(CommandLine, HelpNamesBothOptionsAndTheManualPage) {
  const auto answer = pc::AnswerCommandLine(std::vector<const char*>{"--help"}, Program);
  ASSERT_TRUE(answer);
  for (const char* part : {"--help", "--version", "veln(6)"})
    EXPECT_NE(answer->out.find(part), std::string::npos) << part;
}

// main's argv: the program's own name is not an argument.
TEST(CommandLine, HandleSkipsTheProgramName) {
  const char* alone[] = {"veln", nullptr};
  EXPECT_FALSE(pc::HandleCommandLine(1, alone, Program));
  EXPECT_FALSE(pc::HandleCommandLine(0, alone, Program));
}

}  // namespace
