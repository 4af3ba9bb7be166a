// The executables' command line: the game runs with no arguments or with
// only the host's own options; --help and --version answer on standard
// output, anything else is refused on standard error with exit code 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/text/escaped.h"
#include "programs/launch/commandline.h"
#include "programs/launch/game.h"
#include "programs/veln-window/options.h"

namespace {

const launch::ProgramInfo Terminal{"veln", "Veln in a test.", "9.8.7", {}};
const launch::HostOption WindowOptions[] = {{"--square-pixels", "square pixels"}};
const launch::ProgramInfo Window{"veln-window", "Veln in a window.", "9.8.7", WindowOptions};

struct Case {
  const char* name;
  const launch::ProgramInfo& program;
  std::vector<const char*> args;
  bool runs;
  int exitCode;
  std::string out;  // what standard output starts with
  std::string err;  // standard error, whole
};

TEST(CommandLine, AnswersEachArgumentList) {
  const std::string usage = "usage: veln [--help | --version]";
  const std::string windowUsage = "usage: veln-window [--square-pixels] | --help | --version";
  const std::vector<Case> cases = {
      {"no argument", Terminal, {}, true, 0, "", ""},
      {"help", Terminal, {"--help"}, false, 0, usage + "\nVeln in a test.\n", ""},
      {"version", Terminal, {"--version"}, false, 0, "veln 9.8.7\nCopyright (c) 2026 the Veln developers.\n", ""},
      {"unknown", Terminal, {"--colour"}, false, 2, "", "veln: unknown argument '--colour'; " + usage + "\n"},
      {"single dash", Terminal, {"-h"}, false, 2, "", "veln: unknown argument '-h'; " + usage + "\n"},
      {"empty", Terminal, {""}, false, 2, "", "veln: unknown argument ''; " + usage + "\n"},
      {"two arguments", Terminal, {"--help", "--version"}, false, 2, "", "veln: too many arguments; " + usage + "\n"},
      {"help twice", Terminal, {"--help", "--help"}, false, 2, "", "veln: too many arguments; " + usage + "\n"},
      {"unknown second", Terminal, {"--version", "x"}, false, 2, "", "veln: unknown argument 'x'; " + usage + "\n"},
      {"another host's option",
       Terminal,
       {"--square-pixels"},
       false,
       2,
       "",
       "veln: unknown argument '--square-pixels'; " + usage + "\n"},
      {"window, no argument", Window, {}, true, 0, "", ""},
      {"window option", Window, {"--square-pixels"}, true, 0, "", ""},
      {"window option twice", Window, {"--square-pixels", "--square-pixels"}, true, 0, "", ""},
      {"window version", Window, {"--version"}, false, 0, "veln-window 9.8.7\n", ""},
      {"window help", Window, {"--help"}, false, 0, windowUsage + "\nVeln in a window.\n", ""},
      {"window option and help",
       Window,
       {"--square-pixels", "--help"},
       false,
       2,
       "",
       "veln-window: too many arguments; " + windowUsage + "\n"},
      {"window unknown",
       Window,
       {"--square-pixels", "--big"},
       false,
       2,
       "",
       "veln-window: unknown argument '--big'; " + windowUsage + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto answer = launch::AnswerCommandLine(c.args, c.program);
    ASSERT_EQ(!answer.has_value(), c.runs);
    if (!answer) continue;
    EXPECT_EQ(answer->exitCode, c.exitCode);
    EXPECT_EQ(answer->out.substr(0, c.out.size()), c.out);
    EXPECT_EQ(answer->err, c.err);
    EXPECT_NE(answer->out.empty(), answer->err.empty()) << "an answer goes to exactly one stream";
  }
}

TEST(CommandLine, HelpDescribesEveryOptionAndNamesTheManualPage) {
  const auto answer = launch::AnswerCommandLine(std::vector<const char*>{"--help"}, Window);
  ASSERT_TRUE(answer);
  for (const char* part : {"  --square-pixels   square pixels\n", "  --help            show this help and exit\n",
                           "  --version         show the version and exit\n", "veln(6)"}) {
    EXPECT_NE(answer->out.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(answer->out.find("no arguments"), std::string::npos) << "the window takes --square-pixels";
}

// An argument echoed in a message reaches the terminal only as visible
// text: nothing in it can move the cursor, set a title or clear the screen.
TEST(CommandLine, EchoesArgumentsEscaped) {
  struct Echo {
    const char* name;
    std::string arg;
    std::string shown;
  };
  const std::vector<Echo> cases = {
      {"plain", "--colour", "--colour"},
      {"title and clear", "\x1b]0;x\a\x1b[2J", "\\e]0;x\\a\\e[2J"},
      {"line ends and tab", "a\nb\r\tc", "a\\nb\\r\\tc"},
      {"other C0 and DEL",
       "\x01\x7f"
       "z",
       "\\x01\\x7fz"},
      {"backslash", "a\\e", "a\\\\e"},
      {"C1 CSI as UTF-8",
       "\xc2\x9b"
       "2J",
       "\\u009b2J"},
      {"letters and symbols kept", "na\xc3\xafve \xe2\x94\x8c", "na\xc3\xafve \xe2\x94\x8c"},
      {"lone bytes", "\xff\x9bx", "\\xff\\x9bx"},
      {"cut short", "a\xe2\x94", "a\\xe2\\x94"},
      {"broken off", "\xe2\x94z", "\\xe2\\x94z"},
      {"overlong", "\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
      {"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
  };
  for (const Echo& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hosts::Escaped(c.arg), c.shown);
    const std::vector<const char*> args = {c.arg.c_str()};
    const auto answer = launch::AnswerCommandLine(args, Terminal);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->err, "veln: unknown argument '" + c.shown + "'; " + "usage: veln [--help | --version]\n");
  }
}

// Each program's own list: --strong-computer runs the game and is found
// among the arguments, alone or beside another option; --help lists it.
TEST(CommandLine, EveryProgramTakesTheStrongComputerOption) {
  const launch::ProgramInfo terminal{"veln", "Veln.", "1", launch::GameOptionList};
  const launch::ProgramInfo window{"veln-window", "Veln.", "1", window_options::WindowOptions};
  for (const launch::ProgramInfo& program : {terminal, window}) {
    SCOPED_TRACE(program.name);
    const std::vector<const char*> strong = {"--strong-computer"};
    EXPECT_FALSE(launch::AnswerCommandLine(strong, program));
    EXPECT_TRUE(launch::HasOption(strong, launch::StrongComputerOption));
    EXPECT_FALSE(launch::HasOption(std::vector<const char*>{}, launch::StrongComputerOption));
    const auto help = launch::AnswerCommandLine(std::vector<const char*>{"--help"}, program);
    ASSERT_TRUE(help);
    EXPECT_NE(help->out.find("  --strong-computer the computer opponent looks ahead"), std::string::npos);
  }
  const std::vector<const char*> both = {"--square-pixels", "--strong-computer"};
  EXPECT_FALSE(launch::AnswerCommandLine(both, window));
  EXPECT_TRUE(launch::GameOptionsOf(both).strongComputer);
  EXPECT_TRUE(window_options::OptionsOf(both).squarePixels);
  EXPECT_FALSE(launch::GameOptionsOf(std::vector<const char*>{"--square-pixels"}).strongComputer);
  EXPECT_TRUE(launch::AnswerCommandLine(both, terminal)) << "the terminal has no --square-pixels";
}

// Every line of each program's help fits the 80 columns of the terminal it
// is read in, the usage line folded where the options need more.
TEST(CommandLine, EveryProgramsHelpFitsEightyColumns) {
  const launch::ProgramInfo terminal{"veln", "Veln, a number game for one to three players, in this terminal.", "1",
                                     launch::GameOptionList};
  const launch::ProgramInfo window{"veln-window", "Veln, a number game for one to three players, in a window.", "1",
                                   window_options::WindowOptions};
  for (const launch::ProgramInfo& program : {terminal, window}) {
    SCOPED_TRACE(program.name);
    const auto help = launch::AnswerCommandLine(std::vector<const char*>{"--help"}, program);
    ASSERT_TRUE(help);
    std::size_t start = 0;
    for (std::size_t end = help->out.find('\n'); end != std::string::npos; end = help->out.find('\n', start)) {
      EXPECT_LE(end - start, 80U) << help->out.substr(start, end - start);
      start = end + 1;
    }
    for (const launch::HostOption& option : program.options) {
      const std::string argument = option.argument.empty() ? "" : " " + std::string(option.argument);
      EXPECT_NE(help->out.find("[" + std::string(option.name) + argument + "]"), std::string::npos) << option.name;
    }
  }
}

// As GNU programs do: the version, then the copyright, the licence and
// what the licence means, one line each.
TEST(CommandLine, VersionNamesTheCopyrightAndTheLicence) {
  const auto answer = launch::AnswerCommandLine(std::vector<const char*>{"--version"}, Window);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->out,
            "veln-window 9.8.7\n"
            "Copyright (c) 2026 the Veln developers.\n"
            "License MIT: <https://opensource.org/license/mit>.\n"
            "This is free software: you are free to change and redistribute it.\n"
            "There is NO WARRANTY, to the extent permitted by law.\n");
}

// main's argv: the program's own name is not an argument.
TEST(CommandLine, HandleSkipsTheProgramName) {
  const char* alone[] = {"veln", nullptr};
  EXPECT_FALSE(launch::HandleCommandLine(1, alone, Terminal));
  EXPECT_FALSE(launch::HandleCommandLine(0, alone, Terminal));
}

}  // namespace
