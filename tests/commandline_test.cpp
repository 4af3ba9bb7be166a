// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The executables' command line: the game runs with no arguments or with
// only the host's own options; --help and --version answer on standard
// output, anything else is refused on standard error with exit code 2.
#include <gtest/gtest.h>

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/text/escaped.h"
#include "programs/launch/commandline.h"
#include "programs/launch/game.h"
#include "programs/veln-window/options.h"

namespace {

// Gives argument lists to AnswerCommandLine and compares the result: no answer means the game
// runs, otherwise the answer holds an exit code and the text for each stream. HasOption,
// GameOptionsOf and OptionsOf are then asked what an accepted list contains, Escaped is checked
// for the arguments echoed in refusals, and PrintAnswer for the writing of an answer. The program
// descriptions below have fixed names, versions and options, so that the expected texts can be
// written out; later tests take the option lists the two programs really use.
const launch::ProgramInfo Terminal{"veln", "Veln in a test.", "9.8.7", {}};
const launch::HostOption WindowOptions[] = {{"--square-pixels", "square pixels"}};
const launch::ProgramInfo Window{"veln-window", "Veln in a window.", "9.8.7", WindowOptions};
// The names share the start --s, which the ambiguous case needs, while --sq and --st still tell
// them apart.
const launch::HostOption WindowTwo[] = {{"--square-pixels", "square pixels"}, launch::StrongComputerOption};
const launch::ProgramInfo WindowWithTwo{"veln-window", "Veln in a window.", "9.8.7", WindowTwo};

// One command line and what must come of it. The program is held by reference, so it has to
// outlive the row, as the constants above do. When runs is true no answer is expected, and the
// three fields after it are not compared.
struct Case {
  const char* name;
  const launch::ProgramInfo& program;
  std::vector<const char*> args;
  bool runs;
  int exitCode;
  std::string out;  // what standard output starts with
  std::string err;  // standard error, whole
};

// The refusal of a command line: the problem in glibc's words, then where
// to read more, as GNU programs write them.
std::string Refusal(const std::string& program, const std::string& problem) {
  // For example, veln and "extra operand 'x'" give "veln: extra operand 'x'", a line end, and the
  // line that points to veln --help.
  return program + ": " + problem + "\nTry '" + program + " --help' for more information.\n";
}

TEST(CommandLine, AnswersEachArgumentList) {
  // Just the beginning of the help, since the table compares only as much of the output as a row
  // gives.
  const std::string help = "Usage: veln [OPTION]...\nVeln in a test.\n";
  const std::string version = "veln 9.8.7\nCopyright (c) 2026 the Veln developers.\n";
  const std::string windowHelp = "Usage: veln-window [OPTION]...\nVeln in a window.\n";
  // Arguments are judged from left to right, and the first one that calls for an answer decides:
  // --version before x prints the version, but --big before --help is refused. An accepted option
  // such as --square-pixels lets the search go on. After -- everything is an operand, even --help.
  // An abbreviated option is named in full in a refusal, so --vers=2 is reported as --version.
  const std::vector<Case> cases = {
      {"no argument", Terminal, {}, true, 0, "", ""},
      {"help", Terminal, {"--help"}, false, 0, help, ""},
      {"version", Terminal, {"--version"}, false, 0, version, ""},
      {"help abbreviated", Terminal, {"--he"}, false, 0, help, ""},
      {"version abbreviated to a letter", Terminal, {"--v"}, false, 0, version, ""},
      {"the end of the options alone", Terminal, {"--"}, true, 0, "", ""},
      {"an option after their end",
       Terminal,
       {"--", "--help"},
       false,
       2,
       "",
       Refusal("veln", "extra operand '--help'")},
      {"unknown", Terminal, {"--colour"}, false, 2, "", Refusal("veln", "unrecognized option '--colour'")},
      {"unknown with a value",
       Terminal,
       {"--colour=red"},
       false,
       2,
       "",
       Refusal("veln", "unrecognized option '--colour=red'")},
      {"a value for an option that takes none",
       Terminal,
       {"--vers=2"},
       false,
       2,
       "",
       Refusal("veln", "option '--version' doesn't allow an argument")},
      {"single dash", Terminal, {"-h"}, false, 2, "", Refusal("veln", "invalid option -- 'h'")},
      {"an operand", Terminal, {"x"}, false, 2, "", Refusal("veln", "extra operand 'x'")},
      {"a lone dash", Terminal, {"-"}, false, 2, "", Refusal("veln", "extra operand '-'")},
      {"empty", Terminal, {""}, false, 2, "", Refusal("veln", "extra operand ''")},
      {"the first of help and version answers", Terminal, {"--help", "--version"}, false, 0, help, ""},
      {"version before an operand", Terminal, {"--version", "x"}, false, 0, version, ""},
      {"an unknown option before help",
       Terminal,
       {"--big", "--help"},
       false,
       2,
       "",
       Refusal("veln", "unrecognized option '--big'")},
      {"another host's option",
       Terminal,
       {"--square-pixels"},
       false,
       2,
       "",
       Refusal("veln", "unrecognized option '--square-pixels'")},
      {"window, no argument", Window, {}, true, 0, "", ""},
      {"window option", Window, {"--square-pixels"}, true, 0, "", ""},
      {"window option abbreviated", Window, {"--sq"}, true, 0, "", ""},
      {"window option twice", Window, {"--square-pixels", "--square-pixels"}, true, 0, "", ""},
      {"window option and the end of options", Window, {"--square-pixels", "--"}, true, 0, "", ""},
      {"window version", Window, {"--version"}, false, 0, "veln-window 9.8.7\n", ""},
      {"window help", Window, {"--help"}, false, 0, windowHelp, ""},
      {"window option and help", Window, {"--square-pixels", "--help"}, false, 0, windowHelp, ""},
      {"window unknown",
       Window,
       {"--square-pixels", "--big"},
       false,
       2,
       "",
       Refusal("veln-window", "unrecognized option '--big'")},
      {"window ambiguous",
       WindowWithTwo,
       {"--s"},
       false,
       2,
       "",
       Refusal("veln-window", "option '--s' is ambiguous; possibilities: '--square-pixels' '--strong-computer'")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto answer = launch::AnswerCommandLine(c.args, c.program);
    // An assertion that ends the test, because a missing answer where one is expected must not be
    // dereferenced below.
    ASSERT_EQ(!answer.has_value(), c.runs);
    if (!answer) continue;
    EXPECT_EQ(answer->exitCode, c.exitCode);
    // An output shorter than the expected start gives a shorter substring, so it fails the
    // comparison.
    EXPECT_EQ(answer->out.substr(0, c.out.size()), c.out);
    EXPECT_EQ(answer->err, c.err);
    // The two values differ only when exactly one text is empty. For a refusal this is the check
    // that standard output gets nothing, since the empty start expected there matches any output.
    EXPECT_NE(answer->out.empty(), answer->err.empty()) << "an answer goes to exactly one stream";
  }
}

// The options the game runs with, however they were written.
TEST(CommandLine, FindsAnOptionWholeOrAbbreviated) {
  struct Given {
    std::vector<const char*> args;
    bool square;
    bool strong;
  };
  // The lone -- and the empty list are accepted too, but contain neither option.
  const std::vector<Given> cases = {
      {{"--square-pixels"}, true, false},          {{"--sq"}, true, false}, {{"--st"}, false, true},
      {{"--sq", "--strong-computer"}, true, true}, {{"--"}, false, false},  {{}, false, false},
  };
  for (const Given& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "none" : c.args[0]);
    // HasOption is asked only about lists the command line has accepted, where an abbreviation can
    // mean just one option.
    ASSERT_FALSE(launch::AnswerCommandLine(c.args, WindowWithTwo));
    EXPECT_EQ(launch::HasOption(c.args, WindowTwo[0]), c.square);
    EXPECT_EQ(launch::HasOption(c.args, launch::StrongComputerOption), c.strong);
  }
}

TEST(CommandLine, HelpDescribesEveryOptionAndNamesTheManualPage) {
  const auto answer = launch::AnswerCommandLine(std::vector<const char*>{"--help"}, Window);
  ASSERT_TRUE(answer);
  // The blanks are part of the check: the descriptions line up in one column, two blanks after the
  // longest name. That is 6 + 15 + 2 = 23 characters for --square-pixels and 6 + 6 + 11 = 23 for
  // --help.
  for (const char* part :
       {"      --square-pixels  square pixels\n", "      --help           display this help and exit\n",
        "      --version        output version information and exit\n", "veln(6)"}) {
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
      {"right-to-left override",
       "a\xe2\x80\xae"
       "cba",
       "a\\u202ecba"},
      {"bidi isolate and its end", "\xe2\x81\xa7x\xe2\x81\xa9", "\\u2067x\\u2069"},
      {"arabic letter mark", "\xd8\x9c", "\\u061c"},
      {"line separator",
       "a\xe2\x80\xa8"
       "b",
       "a\\u2028b"},
      {"left-to-right mark", "\xe2\x80\x8e", "\\u200e"},
  };
  for (const Echo& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hosts::Escaped(c.arg), c.shown);
    // The leading -- makes the argument an operand even when it begins with dashes itself, as
    // --colour does.
    const std::vector<const char*> args = {"--", c.arg.c_str()};
    const auto answer = launch::AnswerCommandLine(args, Terminal);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->err, Refusal("veln", "extra operand '" + c.shown + "'"));
    // The same text again as an unknown option, which is refused with another message. The string
    // has its own variable because the argument list holds only a pointer into it.
    const std::string option = "--" + c.arg;
    const auto refused = launch::AnswerCommandLine(std::vector<const char*>{option.c_str()}, Terminal);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->err, Refusal("veln", "unrecognized option '--" + c.shown + "'"));
  }
}

// A long text from outside (an argument of 100 kB, TERM) is shown by its
// start, cut after a whole character or escape, and marked as cut.
TEST(CommandLine, EchoesALongTextCut) {
  struct Cut {
    const char* name;
    std::string text;
    // Counted in bytes of the shown text, the three dots included: abcdef is one over a limit of
    // 5, so 5 - 3 = 2 letters remain before the dots. A text that just fits gets no dots.
    std::size_t limit;
    std::string shown;
  };
  const std::vector<Cut> cases = {
      {"fits exactly", "abcde", 5, "abcde"},
      {"one over", "abcdef", 5, "ab..."},
      {"an escape is not split",
       "a\x1b"
       "bcdef",
       4, "a..."},
      {"a character is not split", "\xc3\xaf\xc3\xaf\xc3\xaf\xc3\xaf", 7, "\xc3\xaf\xc3\xaf..."},
      {"a terminal's name of 100 kB", std::string(100'000, 'x'), hosts::EchoLimit,
       std::string(hosts::EchoLimit - 3, 'x') + "..."},
  };
  for (const Cut& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hosts::Escaped(c.text, c.limit), c.shown);
  }
  const std::string huge = "--" + std::string(100'000, 'x');
  const auto answer = launch::AnswerCommandLine(std::vector<const char*>{huge.c_str()}, Terminal);
  ASSERT_TRUE(answer);
  // Shows that the refusal itself applies a cut, as the argument alone has 100002 bytes.
  EXPECT_LT(answer->err.size(), 300U);
}

// Each program's own list: --strong-computer runs the game and is found
// among the arguments, alone or beside another option; --help lists it.
TEST(CommandLine, EveryProgramTakesTheStrongComputerOption) {
  const launch::ProgramInfo terminal{"veln", "Veln.", "1", launch::GameOptionList};
  const launch::ProgramInfo window{"veln-window", "Veln.", "1", window_options::WindowOptions};
  for (const launch::ProgramInfo& program : {terminal, window}) {
    SCOPED_TRACE(program.name);
    const std::vector<const char*> strong = {"--strong-computer"};
    // No answer means that the option is accepted and the game runs.
    EXPECT_FALSE(launch::AnswerCommandLine(strong, program));
    EXPECT_TRUE(launch::HasOption(strong, launch::StrongComputerOption));
    EXPECT_FALSE(launch::HasOption(std::vector<const char*>{}, launch::StrongComputerOption));
    const auto help = launch::AnswerCommandLine(std::vector<const char*>{"--help"}, program);
    ASSERT_TRUE(help);
    EXPECT_NE(help->out.find("      --strong-computer  the computer opponent looks ahead"), std::string::npos);
  }
  const std::vector<const char*> both = {"--square-pixels", "--strong-computer"};
  EXPECT_FALSE(launch::AnswerCommandLine(both, window));
  // Both readers get the same list, and each finds its own option in it beside the other's.
  EXPECT_TRUE(launch::GameOptionsOf(both).strongComputer);
  EXPECT_TRUE(window_options::OptionsOf(both).squarePixels);
  // The monochrome looks: the adapter's own, or with styles.
  const struct {
    std::vector<const char*> args;
    bool monochromeWanted;
    hosts::pixels::Appearance appearance;
  } looks[] = {
      {{"--monochrome"}, false, {hosts::pixels::Look::Monochrome, false, false}},
      {{}, true, {hosts::pixels::Look::Monochrome, false, false}},
      {{"--mono-styles"}, false, {hosts::pixels::Look::Monochrome, false, true}},
      {{"--cga", "--mono-styles"}, true, {hosts::pixels::Look::Monochrome, false, true}},
  };
  for (const auto& look : looks) {
    EXPECT_FALSE(launch::AnswerCommandLine(look.args, window));
    EXPECT_EQ(window_options::OptionsOf(look.args, look.monochromeWanted).appearance, look.appearance)
        << (look.args.empty() ? "VELN_MONOCHROME" : look.args.back());
  }
  EXPECT_FALSE(launch::GameOptionsOf(std::vector<const char*>{"--square-pixels"}).strongComputer);
  // Here an answer is expected: the list the window accepted above is refused by the terminal.
  EXPECT_TRUE(launch::AnswerCommandLine(both, terminal)) << "the terminal has no --square-pixels";
}

// HasOption finds an option by any prefix the command line took: that is
// one option only while no option's name starts another's.
TEST(CommandLine, NoOptionNameStartsAnother) {
  // Both lists are viewed as the same span type, so that one loop can go through them.
  for (const auto& options : {std::span<const launch::HostOption>(launch::GameOptionList),
                              std::span<const launch::HostOption>(window_options::WindowOptions)}) {
    for (const launch::HostOption& option : options) {
      for (const launch::HostOption& other : options) {
        // Comparing addresses leaves out only an entry's comparison with itself, so the same name
        // listed twice would fail. Every pair is met in both orders, hence one direction per step
        // is enough. --monochrome and --mono-styles pass: they share their first letters, but
        // neither is the start of the other.
        EXPECT_TRUE(&option == &other || !other.name.starts_with(option.name)) << option.name << " " << other.name;
      }
      // Help and version are not in the lists, so they are compared separately. An option named
      // --ver, for example, would fail as a start of --version.
      EXPECT_FALSE(std::string_view("--help").starts_with(option.name)) << option.name;
      EXPECT_FALSE(std::string_view("--version").starts_with(option.name)) << option.name;
    }
  }
}

// Every line of each program's help fits the 80 columns of the terminal it
// is read in, an option's text folded where it needs more.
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
    // start is the first character of a line and end its line end, so end - start is the length
    // without the line end. For "ab\ncd\n" the first pass measures 2 - 0, moves start to 3, and
    // the second measures 5 - 3.
    for (std::size_t end = help->out.find('\n'); end != std::string::npos; end = help->out.find('\n', start)) {
      EXPECT_LE(end - start, 80U) << help->out.substr(start, end - start);
      start = end + 1;
    }
    for (const launch::HostOption& option : program.options) {
      // The line end and six blanks before the name, and the blank after it, make sure the option
      // has a line of its own; a mention within a description or a longer name does not count.
      EXPECT_NE(help->out.find("\n      " + std::string(option.name) + " "), std::string::npos) << option.name;
    }
  }
}

// As GNU programs do: the version, then the copyright, the licence and
// what the licence means, one line each.
TEST(CommandLine, VersionNamesTheCopyrightAndTheLicence) {
  const auto answer = launch::AnswerCommandLine(std::vector<const char*>{"--version"}, Window);
  ASSERT_TRUE(answer);
  // Compared whole, while the table of argument lists checks only how the version text begins.
  EXPECT_EQ(answer->out,
            "veln-window 9.8.7\n"
            "Copyright (c) 2026 the Veln developers.\n"
            "License MIT: <https://opensource.org/license/mit>.\n"
            "This is free software: you are free to change and redistribute it.\n"
            "There is NO WARRANTY, to the extent permitted by law.\n");
}

// Returns everything written to the file so far. The seek is needed for more than the position: C
// requires one between writing to a stream and reading from it. If it fails, the returned words
// show up in the failed comparison.
std::string ReadBack(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_SET) != 0) return "(cannot read back)";
  std::string text;
  // ch is an int so that the byte 0xff stays distinct from EOF.
  for (int ch = std::fgetc(file); ch != EOF; ch = std::fgetc(file)) text += static_cast<char>(ch);
  return text;
}

// An answer that standard output cannot take (a full disk, as /dev/full)
// is a failure the program reports, with exit code 1, whatever the answer's
// own code; a refusal on standard error keeps its code.
TEST(CommandLine, AWriteThatFailsIsReported) {
  // Opening this device succeeds, but writing to it fails for lack of space. With a buffered
  // stream that can come to light as late as the flush, so PrintAnswer has to notice it before it
  // returns.
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  std::FILE* err = std::tmpfile();
  std::FILE* out = std::tmpfile();
  ASSERT_NE(err, nullptr);
  ASSERT_NE(out, nullptr);
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    const auto answer = launch::AnswerCommandLine(std::vector<const char*>{option}, Terminal);
    ASSERT_TRUE(answer);
    // The answer's own code is 0 for both options; the failed write turns it into 1.
    EXPECT_EQ(launch::PrintAnswer(*answer, "veln", full, err), 1);
    // A stream keeps its error mark until it is cleared, and the second option's failure must be
    // found afresh.
    std::clearerr(full);
  }
  // One message for each of the two options.
  EXPECT_EQ(ReadBack(err), "veln: write error: No space left on device\nveln: write error: No space left on device\n");
  const auto refused = launch::AnswerCommandLine(std::vector<const char*>{"--big"}, Terminal);
  ASSERT_TRUE(refused);
  // The full device now takes the place of standard error. The refusal cannot be written, yet its
  // code 2 stays.
  EXPECT_EQ(launch::PrintAnswer(*refused, "veln", out, full), 2);
  const auto help = launch::AnswerCommandLine(std::vector<const char*>{"--help"}, Terminal);
  ASSERT_TRUE(help);
  EXPECT_EQ(launch::PrintAnswer(*help, "veln", out, err), 0);
  // The refusal had no text for this stream, so it must hold the help and nothing else.
  EXPECT_EQ(ReadBack(out), help->out);
  std::fclose(full);
  // Closing a file made by tmpfile also removes it.
  std::fclose(err);
  std::fclose(out);
}

// main's argv: the program's own name is not an argument.
TEST(CommandLine, HandleSkipsTheProgramName) {
  // Ends with a null pointer, as main's argv does.
  const char* alone[] = {"veln", nullptr};
  EXPECT_FALSE(launch::HandleCommandLine(1, alone, Terminal));
  // A count of 0 means that not even the program's name was passed. It must be taken as no
  // arguments, not as 0 - 1 of them.
  EXPECT_FALSE(launch::HandleCommandLine(0, alone, Terminal));
}

}  // namespace
