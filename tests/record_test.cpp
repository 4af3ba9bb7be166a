// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The run's record: its text, what it refuses, and that a recorded run
// replays screen for screen and tone for tone.
#include <sys/mman.h>
#include <unistd.h>

#include <map>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "game/boards.h"
#include "game/lookahead.h"
#include "game/program.h"
#include "game/turn.h"
#include "gtest/gtest.h"
#include "hosts/headless/headless.h"
#include "hosts/keyboard/keytable.h"
#include "pc/keys.h"
#include "programs/launch/commandline.h"
#include "programs/launch/game.h"
#include "programs/launch/keeping.h"
#include "record/format.h"
#include "record/replay.h"
#include "record/writer.h"

namespace {

using record::Event;
using record::Refusal;

// A file in memory for a record.
class MemoryFile {
 public:
  // The file has no name on disk; it lives as long as a descriptor for it is open, so the text
  // must be read before this object goes.
  MemoryFile() : fd_(memfd_create("record", 0)) {}
  ~MemoryFile() { close(fd_); }
  // The object owns its descriptor, and a copy would close the same number a second time, perhaps
  // after it had been given to another file.
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  int fd() const { return fd_; }
  std::string Text() const {
    std::string text;
    char buffer[65536];
    // pread takes its own position, so reading the text leaves the descriptor's file offset where
    // it was, and Text can be called again from the start.
    for (off_t at = 0;;) {
      const ssize_t n = pread(fd_, buffer, sizeof buffer, at);
      // Zero is the end of the file and a negative count an error; both hand back what was
      // gathered so far.
      if (n <= 0) return text;
      text.append(buffer, static_cast<std::size_t>(n));
      at += n;
    }
  }

 private:
  int fd_;
};

// A refusal becomes a test failure that shows the line, the reason and the whole text, but the
// caller goes on. It then holds an empty Run, so a test that needs a real one has to assert
// something about it, such as Finished().
record::Run Parsed(const std::string& text) {
  auto parsed = record::Parse(text);
  if (const auto* refusal = std::get_if<Refusal>(&parsed))
    ADD_FAILURE() << "line " << refusal->line << ": " << refusal->what << "\n" << text;
  return std::holds_alternative<record::Run>(parsed) ? std::get<record::Run>(parsed) : record::Run{};
}

// The comparison takes in the time in nanoseconds, so two runs sound alike only if their tones
// start and stop at the same moments, not just in the same order.
struct Sound {
  pc::EventKind kind;
  std::uint64_t ns;
  std::uint32_t value;
  friend bool operator==(const Sound&, const Sound&) = default;
};

std::vector<Sound> Sounds(const pc::EventLog& log) {
  std::vector<Sound> sounds;
  for (const pc::Event& e : log.events)
    if (e.kind == pc::EventKind::SpeakerOn || e.kind == pc::EventKind::SpeakerOff || e.kind == pc::EventKind::Bell)
      sounds.push_back({e.kind, e.timeNs, e.value});
  return sounds;
}

// What a run showed at its key waits, by host call, and how it ended.
struct Seen {
  // Keyed by the machine's count of host calls, which a faithful replay reaches at the same
  // points. A screen of the played run can so be looked up in the replay without matching times.
  std::map<std::uint64_t, pc::ScreenSnapshot> keyWaits;
  std::vector<Sound> sounds;
  pc::ScreenSnapshot last;
  int exitCode = 0;
  std::uint64_t calls = 0;
};

// The replay's counterpart of RandomPlayer::Next: it fills the same map from the screens the
// machine shows, where Next takes a snapshot itself. Machine and Seen are held by reference and
// must outlive the run.
class KeyWaits final : public pc::Observer {
 public:
  KeyWaits(pc::Machine& machine, Seen& seen) : machine_(machine), seen_(seen) {}
  void Shown(const pc::ScreenSnapshot& screen, bool keyWanted, std::uint64_t) override {
    // A second showing at the same host call replaces the first, so the map keeps the latest
    // screen for that call.
    if (keyWanted) seen_.keyWaits[machine_.HostCalls()] = screen;
  }

 private:
  pc::Machine& machine_;
  Seen& seen_;
};

// A random player: a name or two, then mostly numbers and Enter, now and
// then a key the game refuses, a batch at once or Esc; Ctrl-Break at the end.
class RandomPlayer {
 public:
  RandomPlayer(std::uint32_t seed, hosts::HeadlessPc& host, Seen& seen) : random_(seed), host_(host), seen_(seen) {}
  // Runs when the host has used up its script. It notes the screen first, before a new key can
  // change it, and then queues one more action, which leads to the next call.
  void Next() {
    seen_.keyWaits[host_.machine().HostCalls()] = host_.machine().Snapshot();
    // The delay is 0 to 4.875 ms in steps of an eighth: a draw of 13 gives 1.625. Eighths are
    // exact in binary, so the division adds no rounding.
    const double at = host_.NowMs() + static_cast<double>(Below(40)) / 8.0;
    // The count goes up before the test, so calls 1 to 400 type something and the 401st sends the
    // break. This bounds a game that would otherwise go on as long as the dice allow.
    if (++keys_ > 400) {
      host_.BreakAt(at);
      return;
    }
    // The first call always names Ann; the second names Bob or sends a bare Enter, each half the
    // time.
    if (keys_ < 3) {
      host_.TypeAt(at, keys_ == 1 ? "Ann\r" : (Below(2) == 0 ? "Bob\r" : "\r"));
      return;
    }
    // The limits are cumulative: 45 in 100 rolls give a digit, 35 Enter, 8 a whole number with its
    // Enter, 4 an extended key, 5 a stray character, 2 Esc, and the one roll of 99 gives n.
    const unsigned roll = Below(100);
    if (roll < 45) {
      host_.TypeAt(at, std::string(1, static_cast<char>('0' + Below(10))));
    } else if (roll < 80) {
      host_.TypeAt(at, "\r");
    } else if (roll < 88) {
      host_.TypeAt(at, std::to_string(1 + Below(27)) + "\r");  // one batch
    } else if (roll < 92) {
      host_.PressAt(at, pc::ExtendedKey(static_cast<std::uint8_t>(Below(2) == 0 ? pc::scan::Up : pc::scan::F1)));
    } else if (roll < 97) {
      // The index runs from 0 to 4, over the five characters up to the backspace; the literal's
      // closing NUL at index 5 is out of reach.
      host_.TypeAt(at, std::string(1, "yxq \b"[Below(5)]));
    } else if (roll < 99) {
      host_.TypeAt(at, "\x1b");
    } else {
      host_.TypeAt(at, "n");
    }
  }

 private:
  // The distribution includes both its bounds, hence n - 1; n must be at least 1, since 0 would
  // wrap round to the largest unsigned. A draw moves the generator on, so adding or reordering
  // draws changes the game that a seed stands for.
  unsigned Below(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(random_); }
  std::mt19937 random_;
  hosts::HeadlessPc& host_;
  Seen& seen_;
  int keys_ = 0;
};

// Plays one random game on the headless host with its record kept in file.
Seen PlayRecorded(std::uint32_t seed, MemoryFile& file, record::Computer computer) {
  record::Run header;
  // The remainder keeps the clock below 86400000, the first value the parser refuses. Seed 7
  // starts at 55433 ms, and seeds up to 1000 stay far below the limit.
  header.clockMs = seed * 7919U % (24U * 3600 * 1000);
  header.computer = computer;
  hosts::HeadlessPc host(header.Config());
  Seen seen;
  RandomPlayer player(seed, host, seen);
  host.WhenScriptUsedUp([&] { player.Next(); });
  // The recorder has to be in place before Run, or the first events would be missing from the
  // record. The writer gets the same header that configured the host, so that a replay can start
  // from the same state.
  record::Writer writer(file.fd(), header);
  host.machine().SetRecorder(&writer);
  // The strategy is a global, not part of the host's configuration, so it must be set to agree
  // with the header before the program starts.
  ChosenComputerStrategy =
      computer == record::Computer::LookAhead ? ComputerStrategy::LookAhead : ComputerStrategy::Random;
  seen.exitCode = host.Run(VelnMain);
  seen.sounds = Sounds(host.machine().Events());
  seen.last = host.machine().Snapshot();
  seen.calls = host.machine().HostCalls();
  EXPECT_FALSE(writer.Failed());
  return seen;
}

// Mirrors PlayRecorded with the record in place of the player and fills the same Seen, so that the
// two can be compared field by field. A mismatch is reported without stopping, and the rest of
// Seen is still collected.
Seen Replayed(const record::Run& run) {
  record::ReplayPc replay(run, true);
  Seen seen;
  KeyWaits waits(replay.machine(), seen);
  replay.Watch(&waits);
  ChosenComputerStrategy =
      run.computer == record::Computer::LookAhead ? ComputerStrategy::LookAhead : ComputerStrategy::Random;
  seen.exitCode = replay.Run(VelnMain);
  if (const auto& mismatch = replay.Mismatch()) ADD_FAILURE() << "line " << mismatch->line << ": " << mismatch->what;
  seen.sounds = Sounds(replay.machine().Events());
  seen.last = replay.machine().Snapshot();
  seen.calls = replay.machine().HostCalls();
  return seen;
}

TEST(Record, AThousandRandomGamesReplayScreenForScreenAndToneForTone) {
  for (std::uint32_t seed = 1; seed <= 1000; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    MemoryFile file;
    // Seeds 10, 20 and so on play against the look-ahead computer, which makes 100 of the 1000
    // games.
    const auto computer = seed % 10 == 0 ? record::Computer::LookAhead : record::Computer::Random;
    const Seen played = PlayRecorded(seed, file, computer);
    const record::Run run = Parsed(file.Text());
    ASSERT_TRUE(run.Finished());
    const Seen replayed = Replayed(run);
    EXPECT_EQ(replayed.exitCode, played.exitCode);
    EXPECT_EQ(replayed.calls, played.calls);
    EXPECT_TRUE(replayed.last == played.last);
    EXPECT_TRUE(replayed.sounds == played.sounds);
    // The check goes one way: a wait of the played run must turn up in the replay, while the
    // replay may have noted more of them.
    for (const auto& [call, screen] : played.keyWaits) {
      const auto shown = replayed.keyWaits.find(call);
      ASSERT_NE(shown, replayed.keyWaits.end()) << "no key wait at host call " << call;
      ASSERT_TRUE(shown->second == screen) << "the screen differs at host call " << call;
    }
    // Written again from what was read, the record is the same text.
    EXPECT_EQ(record::Text(run), file.Text());
    // Failures in Parsed and Replayed and those of EXPECT do not end the test, so the loop stops
    // here and reports one bad seed instead of a thousand.
    if (HasFailure()) return;
  }
  // The last seed, 1000, is a look-ahead game, and the global would carry that choice into the
  // tests that follow.
  ChosenComputerStrategy = ComputerStrategy::Random;
}

// A run killed at any moment leaves whole lines: cut after any of them, the
// record replays, up to its last stroke, the screen the run showed then.
TEST(Record, CutAfterAnyLineItReplaysToWhereItWasCut) {
  MemoryFile file;
  const Seen played = PlayRecorded(7, file, record::Computer::Random);
  const std::string text = file.Text();
  const record::Run whole = Parsed(text);
  int cuts = 0, compared = 0;
  // The cut keeps its newline, because a last line without one is refused as truncated.
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', end + 1)) {
    auto parsed = record::Parse(text.substr(0, end + 1));
    if (!std::holds_alternative<record::Run>(parsed)) continue;  // inside the header
    const record::Run& cut = std::get<record::Run>(parsed);
    // Only a cut that ends in a stroke line gives a last stroke to compare up to; finished runs
    // are the business of the test above.
    if (cut.events.empty() || cut.Finished() || cut.events.back().kind != Event::Kind::Strokes) continue;
    if (++cuts % 7 != 0) continue;  // every seventh stroke line is enough
    record::ReplayPc replay(cut);
    Seen seen;
    KeyWaits waits(replay.machine(), seen);
    replay.Watch(&waits);
    replay.Run(VelnMain);
    ASSERT_FALSE(replay.Mismatch()) << replay.Mismatch()->what;
    ASSERT_TRUE(replay.CutShort() || replay.machine().Halted());
    // Up to the last stroke the replay shows what the run showed.
    for (const auto& [call, screen] : seen.keyWaits) {
      // The map is ordered by host call, so the first one past the last stroke ends the
      // comparison. Beyond it the played run may have had keys that the cut record lacks.
      if (call > cut.events.back().call) break;
      const auto shown = played.keyWaits.find(call);
      if (shown == played.keyWaits.end()) continue;  // a key test while a key was on its way
      ASSERT_TRUE(shown->second == screen) << "host call " << call;
      ++compared;
    }
  }
  // The floors keep the test from passing on nothing. More than 20 candidate cuts mean at least
  // three replays, at the 7th, 14th and 21st, and waits skipped for want of a partner do not count
  // as compared.
  EXPECT_GT(cuts, 20);
  EXPECT_GT(compared, 100);
}

struct Bad {
  const char* name;
  std::string text;
  // Counted from 1; 0 stands for a file that has no line at all.
  int line;
  const char* what;  // the start of the refusal
};

const std::string Header = "veln-record 1\nadapter colour\ncomputer random\nclock 1000\n";

TEST(Record, RefusesWhatNoRunWrites) {
  const Bad cases[] = {
      {"empty", "", 0, "an empty file"},
      {"no record", "hello\n", 1, "not a Veln record"},
      {"newer", "veln-record 2\nadapter colour\ncomputer random\nclock 0\n", 1, "made by a newer Veln"},
      {"cut in a line", Header + "3 +12", 5, "truncated"},
      {"cut in the header", "veln-record 1\nadapter colour\n", 2, "truncated"},
      {"bad adapter", "veln-record 1\nadapter cga\ncomputer random\nclock 0\n", 2, "damaged"},
      {"clock past midnight", "veln-record 1\nadapter colour\ncomputer random\nclock 86400000\n", 4, "damaged"},
      {"time backwards", Header + "3 -12\n", 5, "the clock runs backwards"},
      {"points backwards", Header + "-3 A\n", 5, "the points of the run go backwards"},
      {"no stroke", Header + "3 k00.00\n", 5, "a stroke that does not exist"},
      {"unknown token", Header + "3 Shift\n", 5, "a stroke that does not exist"},
      {"escape as text", Header + "3 t01.1b\n", 5, "typed text holding a control character"},
      {"a terminal's escape", Header + "3 \x1b[2J\n", 5, "damaged: a byte"},
      {"zero time", Header + "3 +0\n", 5, "damaged"},
      {"after the end", Header + "3 end 0\n1 A\n", 6, "a line after the run's end"},
      {"two spaces", Header + "3 A  B\n", 5, "damaged"},
      {"leading zero", Header + "03 A\n", 5, "damaged"},
      {"code too big", Header + "3 end 256\n", 5, "damaged"},
      {"empty line", Header + "\n", 5, "damaged"},
      {"carriage return", Header + "3 A\r\n", 5, "damaged"},
  };
  for (const Bad& bad : cases) {
    SCOPED_TRACE(bad.name);
    const auto parsed = record::Parse(bad.text);
    ASSERT_TRUE(std::holds_alternative<Refusal>(parsed));
    const Refusal& refusal = std::get<Refusal>(parsed);
    EXPECT_EQ(refusal.line, bad.line);
    // Searching backwards from position 0 can match only there, which makes this a test for the
    // beginning; the refusal may go on with details.
    EXPECT_EQ(refusal.what.rfind(bad.what, 0), 0U) << refusal.what;
  }
}

// Records that read well but are no run of the game: the replay says where.
TEST(Record, RefusesARunThatDoesNotReplay) {
  const Bad cases[] = {
      {"keys after the end", Header + "2 Esc\n5000 A\n", 6, "a key the program never reads"},
      {"an end that comes early", Header + "0 end 0\n", 5, "the run does not end here"},
  };
  for (const Bad& bad : cases) {
    SCOPED_TRACE(bad.name);
    const record::Run run = Parsed(bad.text);
    // Parsing cannot find these faults, so Check runs the program against the record. Its result
    // is empty when the run replays.
    const auto refusal = record::Check(run, VelnMain);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->line, bad.line);
    EXPECT_EQ(refusal->what.rfind(bad.what, 0), 0U) << refusal->what;
  }
}

TEST(Record, RefusesARunThatEndsOtherwise) {
  MemoryFile file;
  record::Run header;
  hosts::HeadlessPc host(header.Config());
  host.Type("\x1b");
  record::Writer writer(file.fd(), header);
  host.machine().SetRecorder(&writer);
  host.Run(VelnMain);
  std::string text = file.Text();
  ASSERT_EQ(text.substr(text.size() - 6), "end 0\n");
  EXPECT_FALSE(record::Check(Parsed(text), VelnMain));
  // The character before the final newline is the exit code, so "end 0" becomes "end 7". Seven is
  // a code the parser accepts, and only replaying can tell that it is wrong.
  text.replace(text.size() - 2, 1, "7");
  const auto refusal = record::Check(Parsed(text), VelnMain);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->what, "the run does not end so: it ends with exit code 0");
}

TEST(Record, EveryStrokeOfTheKeyboardIsWrittenAndReadBack) {
  // The counter is wider than a byte on purpose: a std::uint8_t would wrap from 255 to 0 and never
  // reach 256.
  for (unsigned ch = 0; ch < 256; ++ch) {
    const pc::Stroke stroke = hosts::keyboard::Typed(static_cast<std::uint8_t>(ch));
    if (stroke.kind == pc::Stroke::Kind::None || ch == 0) continue;  // no key types NUL
    const std::string token = record::StrokeToken(stroke);
    EXPECT_TRUE(record::StrokeExists(stroke)) << ch;
    EXPECT_EQ(record::StrokeOfToken(token), stroke) << token;
  }
  EXPECT_EQ(record::StrokeToken(hosts::keyboard::Typed('A')), "A");
  EXPECT_EQ(record::StrokeToken(hosts::keyboard::Typed('\r')), "Enter");
  // A key without a character of its own is written by its codes in hexadecimal: Up is scan code
  // 48 with character 00.
  EXPECT_EQ(record::StrokeToken(pc::Stroke::Of(pc::ExtendedKey(pc::scan::Up))), "k48.00");
}

}  // namespace

namespace {

// The vector holds only pointers. The tests pass string literals, which live as long as the
// program.
std::vector<const char*> Args(std::initializer_list<const char*> args) { return args; }

// The options that keep, play and sum up runs, as every program's command line takes them.
TEST(RecordOptions, TakeTheirFilesAndGoOneAtATime) {
  const launch::ProgramInfo veln{"veln", "Veln.", "1", launch::GameOptionList};
  // An empty answer means that the command line is accepted and the program may start.
  EXPECT_FALSE(launch::AnswerCommandLine(Args({"--record", "game.vrec"}), veln));
  EXPECT_FALSE(launch::AnswerCommandLine(Args({"--results", "a.vrec", "b.vrec", "games"}), veln));
  struct Refused {
    std::vector<const char*> args;
    const char* problem;  // in the answer, or in KeepOptionsOf's problem
  };
  const Refused cases[] = {
      {Args({"--record"}), "option '--record' requires an argument"},
      {Args({"--strong-computer", "--results"}), "option '--results' requires FILE..."},
      {Args({"--record", "a", "--replay", "b"}), "--record, --replay and --continue go one at a time"},
      {Args({"--replay", "a", "--strong-computer"}), "--strong-computer does not go with it"},
      {Args({"--strong-computer", "--results", "a"}), "--results takes no other option"},
  };
  for (const Refused& refused : cases) {
    SCOPED_TRACE(refused.problem);
    const auto answer = launch::AnswerCommandLine(refused.args, veln);
    // A problem can be found at either of two stages. If the command line gets no answer, the
    // options are read by KeepOptionsOf, whose own problem text is searched instead; the exit code
    // is checked only for an answer.
    const std::string problem = answer ? answer->err : launch::KeepOptionsOf(refused.args).problem;
    EXPECT_NE(problem.find(refused.problem), std::string::npos) << problem;
    if (answer) {
      EXPECT_EQ(answer->exitCode, 2);
    }
  }
  const launch::KeepOptions keep = launch::KeepOptionsOf(Args({"--results", "a.vrec", "games"}));
  EXPECT_EQ(keep.results, (std::vector<std::string>{"a.vrec", "games"}));
  EXPECT_EQ(launch::KeepOptionsOf(Args({"--continue", "a.vrec"})).continued, "a.vrec");
  EXPECT_EQ(launch::KeepOptionsOf(Args({"--rec=b.vrec"})).record, "b.vrec");  // as GNU programs take them
}

// The results of recorded games, read by replaying them: per player name,
// games, wins, ties and boards won.
TEST(RecordResults, CountEachPlayersGamesWinsTiesAndBoards) {
  std::vector<record::Run> runs;
  // Ann against Bob, twice on the same deal: Ann calls the numbers in
  // order, Bob the numbers from 27 down, until the game is over.
  for (int game = 0; game < 2; ++game) {
    MemoryFile file;
    record::Run header;
    // The same clock in both games gives the same deal, and with the same way of calling numbers
    // the second game repeats the first.
    header.clockMs = 12345;
    hosts::HeadlessPc host(header.Config());
    host.Type("Ann\rBob\r\r");
    host.WhenScriptUsedUp([&] {
      // Once the game is over no number may be left to look for, so this test comes before the
      // searches below, which stop only at a free one.
      if (GameOver) {
        host.Type("\rn");
        return;
      }
      int next = 1;
      // Red is Bob's colour here. With 27 and 26 taken he calls 25; with 1 and 2 taken Ann calls
      // 3.
      if (CurrentColour == pc::Red) {
        next = 27;
        while (NumberTaken[static_cast<std::size_t>(next)]) --next;
      } else {
        while (NumberTaken[static_cast<std::size_t>(next)]) ++next;
      }
      host.Type(std::to_string(next) + "\r");
    });
    record::Writer writer(file.fd(), header);
    host.machine().SetRecorder(&writer);
    ChosenComputerStrategy = ComputerStrategy::Random;
    ASSERT_EQ(host.Run(VelnMain), 0);
    runs.push_back(Parsed(file.Text()));
  }
  // These globals still hold the second game's score, which equals the first's. They are read
  // before ResultsOf, which plays the runs again.
  const int annBoards = BoardsWon[0], bobBoards = BoardsWon[1];
  const auto results = launch::ResultsOf(runs);
  ASSERT_EQ(results.size(), 2U);
  const launch::Result& first = results[0];
  const launch::Result& second = results[1];
  EXPECT_EQ(first.games, 2);
  EXPECT_EQ(second.games, 2);
  const bool annWon = annBoards > bobBoards;
  EXPECT_EQ(first.name, annWon ? "Ann" : "Bob");
  // Two equal games double the score: 7 boards against 5 would give 14 and 10, with two wins and
  // no tie for the first player.
  EXPECT_EQ(first.boards, 2 * std::max(annBoards, bobBoards));
  EXPECT_EQ(second.boards, 2 * std::min(annBoards, bobBoards));
  EXPECT_EQ(first.wins, annBoards == bobBoards ? 0 : 2);
  EXPECT_EQ(first.ties, annBoards == bobBoards ? 2 : 0);
  const std::string table = launch::ResultsTable(results);
  EXPECT_EQ(table.substr(0, table.find('\n')), "Player                Games  Wins  Ties  Boards");
  // The name fills 20 columns and the count of games the next 7, ending under the heading's
  // "Games". The newline in front ties the match to the start of a row.
  EXPECT_NE(table.find("\n" + first.name + std::string(20 - first.name.size(), ' ') + "      2"), std::string::npos)
      << table;
}

}  // namespace
