// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "programs/launch/keeping.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include "game/lookahead.h"
#include "game/program.h"
#include "game/text.h"
#include "game/turn.h"
#include "game/winner.h"
#include "hosts/text/codepage437.h"
#include "hosts/text/escaped.h"
#include "hosts/text/utf8.h"
#include "players/names.h"
#include "programs/launch/localclock.h"
#include "record/replay.h"

namespace launch {

namespace {

// Keeps a run in a file, plays a kept one again or on, and adds up players' results over several.
// Kept runs come in through ReadRecord, which parses the file and checks it against the game.
// Keeping's calls have an order: HostOn builds the replay that RunnerOn and Attach look for,
// AdapterOr completes a new record's header before Attach gives it to the writer, and Note comes
// after the run.
constexpr std::string_view RecordExtension = ".vrec";
constexpr std::size_t NameColumns = 20;  // a player's name at its longest

std::string Refused(std::string_view program, const std::string& path, int line, const std::string& what) {
  std::string text = std::string(program) + ": " + hosts::Escaped(path);
  if (line > 0) text += ":" + std::to_string(line);
  return text + ": " + what + "\n";
}

// The strategy is a global the game reads, so this has to come before each replay; under the other
// strategy the computer could move otherwise than in the record.
void PlayAs(const record::Run& run) {
  ChosenComputerStrategy =
      run.computer == record::Computer::LookAhead ? ComputerStrategy::LookAhead : ComputerStrategy::Random;
}

std::string Utf8OfCp437(std::string_view text) {
  std::string out;
  for (const char c : text) hosts::utf8::Append(out, hosts::UnicodeOfCp437(static_cast<std::uint8_t>(c)));
  return out;
}

// Watches a replay for the end of each game: the winner's line on the
// screen with the game over, once a game.
class GameEnds final : public pc::Observer {
 public:
  explicit GameEnds(std::map<std::string, Result>& table) : table_(table) {}
  void Shown(const pc::ScreenSnapshot& screen, bool, std::uint64_t) override {
    const bool over = GameOver && Shows(screen, WinnerPosition, WinnerText);
    // Counts only when the state turns from not over to over: the winner's line may stay up for
    // many screens, and counting each would add the same game again.
    if (over && !over_) Count();
    over_ = over;
  }

 private:
  // Positions count from 1 and CharAt is given them less one, so column 1 of row 1 is read as (0,
  // 0).
  static bool Shows(const pc::ScreenSnapshot& screen, ScreenPosition at, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
      if (screen.CharAt(at.Column - 1 + static_cast<int>(i), at.Row - 1) != static_cast<std::uint8_t>(text[i]))
        return false;
    return true;
  }
  void Count() {
    // Player p's boards are BoardsWon's counter p - 1 (WinnerRows).
    int best = -1, winner = 0;
    for (int p = 1; p <= PlayerCount; ++p) {
      const int boards = BoardsWon[static_cast<std::size_t>(p - 1)];
      // Starting from -1 lets a player with no boards take the lead. Boards of 2, 5 and 5 make the
      // winner 1, then 2, then 0; 0 matches no player, so it adds ties and no win.
      if (boards > best) {
        best = boards;
        winner = p;
      } else if (boards == best) {
        winner = 0;
      }
    }
    for (int p = 1; p <= PlayerCount; ++p) {
      std::string name = PlayerNames[static_cast<std::size_t>(p)];
      TrimRight(name);
      // The name is the key, so a player of the same name in several records gets one row; a new
      // name starts from zeros.
      Result& result = table_[Utf8OfCp437(name)];
      ++result.games;
      result.boards += BoardsWon[static_cast<std::size_t>(p - 1)];
      result.wins += winner == p;
      result.ties += winner == 0;
    }
  }
  std::map<std::string, Result>& table_;
  bool over_ = false;
};

std::size_t Columns(std::string_view text) {
  std::size_t columns = 0;
  // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted: a letter stored as
  // C3 A9 is one column.
  for (const char c : text) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return columns;
}

// Text as wide as width or wider goes out whole, without padding; the test also keeps the unsigned
// subtraction from wrapping. "Wins" in 6 gets two spaces.
std::string Right(std::string_view text, std::size_t width) {
  return std::string(width > Columns(text) ? width - Columns(text) : 0, ' ') + std::string(text);
}
std::string Right(int value, std::size_t width) { return Right(std::to_string(value), width); }

}  // namespace

std::variant<record::Run, std::string> ReadRecord(const std::string& path, std::string_view program) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat status {};
  // A folder can be opened for reading too, so the type is checked. After a failed open fstat is
  // not called, which leaves errno as open set it.
  if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    const std::string why = fd < 0 ? std::strerror(errno) : "not a file";
    if (fd >= 0) ::close(fd);
    return Refused(program, path, 0, "cannot be read (" + why + ")");
  }
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    // Stops at most one buffer past the limit, so a huge file is not taken into memory whole.
    if (text.size() > record::MaxRecordBytes) break;
  }
  ::close(fd);
  auto parsed = record::Parse(text);
  if (const auto* refusal = std::get_if<record::Refusal>(&parsed))
    return Refused(program, path, refusal->line, refusal->what);
  record::Run run = std::get<record::Run>(std::move(parsed));
  // Before Check, which runs the game and needs the record's strategy in force.
  PlayAs(run);
  if (const auto mismatch = record::Check(run, VelnMain)) return Refused(program, path, mismatch->line, mismatch->what);
  return run;
}

Keeping::Keeping(const GameOptions& game, const KeepOptions& options, std::string_view program)
    : program_(program), game_(game), options_(options) {
  if (!options.replay.empty() || !options.continued.empty()) {
    path_ = options.replay.empty() ? options.continued : options.replay;
    auto read = ReadRecord(path_, program);
    if (auto* problem = std::get_if<std::string>(&read)) {
      problem_ = *problem;
      return;
    }
    run_ = std::get<record::Run>(std::move(read));
    // A run that is only watched needs no descriptor, so fd_ stays -1.
    if (options.continued.empty()) return;
    if (run_->Finished()) {
      problem_ = Refused(program, path_, 0, "the run it keeps is over; --replay shows it");
      return;
    }
    // O_APPEND puts what is played on after what the file already holds.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd_ < 0) problem_ = Refused(program, path_, 0, std::string("cannot be written (") + std::strerror(errno) + ")");
  } else if (!options.record.empty()) {
    path_ = options.record;
    // An existing file is emptied here, before the run starts.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) {
      problem_ = Refused(program, path_, 0, std::string("cannot be written (") + std::strerror(errno) + ")");
      return;
    }
    // The header still lacks its adapter, which AdapterOr fills in.
    run_.emplace();
    run_->computer = game.strongComputer ? record::Computer::LookAhead : record::Computer::Random;
    // Read once and handed on by ClockMs, so the machine can start at the very time the record
    // states.
    run_->clockMs = LocalTimeOfDayMs();
  }
}

Keeping::~Keeping() {
  if (fd_ >= 0) ::close(fd_);
}

pc::Host& Keeping::HostOn(hosts::pacing::RealTimeHost& host) {
  using Mode = hosts::replay::PacedReplay::Mode;
  if (!run_ || (options_.replay.empty() && options_.continued.empty())) return host;
  // The writer takes up at the record's last call. For --replay it stays null, and nothing is
  // written.
  if (!options_.continued.empty()) writer_ = std::make_unique<record::Writer>(fd_, record::Player(*run_).LastCall());
  replay_ = std::make_unique<hosts::replay::PacedReplay>(
      host, *run_, options_.replay.empty() ? Mode::Continue : Mode::Watch, writer_.get());
  return *replay_;
}

#ifndef __EMSCRIPTEN__
Runner Keeping::RunnerOn(hosts::pacing::RealTimeHost& host) {
  // The runner holds this object or host by reference, so it must not outlive them.
  if (replay_) return [this](pc::Machine& machine, const auto& program) { return replay_->Run(machine, program); };
  return [&host](pc::Machine& machine, const auto& program) { return host.Run(machine, program); };
}
#endif

pc::Adapter Keeping::AdapterOr(pc::Adapter shown) {
  if (!run_) return shown;
  if (!options_.record.empty()) run_->adapter = shown;
  return run_->adapter;
}

GameOptions Keeping::Options() const {
  // A played record's strategy overrides the command line; for a new record the two are the same.
  GameOptions options = game_;
  if (run_) options.strongComputer = run_->computer == record::Computer::LookAhead;
  return options;
}

std::optional<std::uint64_t> Keeping::ClockMs() const {
  if (!run_) return std::nullopt;
  return run_->clockMs;
}

void Keeping::Attach(pc::Machine& machine) {
  if (replay_) {
    replay_->Attach(machine);
  } else if (!options_.record.empty() && fd_ >= 0 && run_) {
    // Made here and not in the constructor, because only now is the adapter in the header known.
    writer_ = std::make_unique<record::Writer>(fd_, *run_);
    machine.SetRecorder(writer_.get());
  }
}

std::string Keeping::Note() const {
  // A continued run has both a writer and a replay; a failed write is told first, and alone.
  if (writer_ && writer_->Failed())
    return std::string(program_) + ": " + hosts::Escaped(path_) + ": the record could not be written in full.\n";
  if (replay_ && replay_->CutShort()) {
    return std::string(program_) + ": " + hosts::Escaped(path_) +
           ": the record stops here, before the run ended; --continue plays on.\n";
  }
  return {};
}

std::vector<Result> ResultsOf(const std::vector<record::Run>& runs) {
  std::map<std::string, Result> table;
  for (const record::Run& run : runs) {
    // Reading several records left the last one's strategy in force, so each run sets its own
    // again.
    PlayAs(run);
    record::ReplayPc replay(run);
    GameEnds ends(table);
    replay.Watch(&ends);
    replay.Run(VelnMain);
  }
  std::vector<Result> results;
  for (auto& [name, result] : table) {
    result.name = name;
    results.push_back(result);
  }
  // The map yields names in byte order, and the stable sort keeps that order where wins and boards
  // are both equal.
  std::stable_sort(results.begin(), results.end(), [](const Result& a, const Result& b) {
    return a.wins != b.wins ? a.wins > b.wins : a.boards > b.boards;
  });
  return results;
}

std::string ResultsTable(const std::vector<Result>& results) {
  if (results.empty()) return "No game in these records was played to its end.\n";
  // A name is at most NameColumns characters; the numbers right-aligned under their headings.
  const auto name = [](std::string_view text) {
    // The min keeps the subtraction from going below zero, so a longer name gets no padding.
    return std::string(text) + std::string(NameColumns - std::min(Columns(text), NameColumns), ' ');
  };
  std::string table =
      name("Player") + Right("Games", 7) + Right("Wins", 6) + Right("Ties", 6) + Right("Boards", 8) + "\n";
  for (const Result& result : results) {
    table += name(result.name.empty() ? "(no name)" : result.name) + Right(result.games, 7) + Right(result.wins, 6) +
             Right(result.ties, 6) + Right(result.boards, 8) + "\n";
  }
  return table;
}

int ShowResults(const std::vector<std::string>& paths, std::string_view program) {
  std::vector<std::string> files;
  for (const std::string& path : paths) {
    std::error_code error;
    if (!std::filesystem::is_directory(path, error)) {
      // A path that does not exist lands here too, so that ReadRecord words the refusal.
      files.push_back(path);
      continue;
    }
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(path, error))
      if (entry.path().extension() == RecordExtension) found.push_back(entry.path().string());
    // A folder is listed in no set order; sorting makes refusals come out the same way each time.
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
  }
  std::vector<record::Run> runs;
  int code = 0;
  for (const std::string& file : files) {
    auto read = ReadRecord(file, program);
    if (const auto* problem = std::get_if<std::string>(&read)) {
      std::fputs(problem->c_str(), stderr);
      // One refused record does not stop the rest: the table still counts those that were read.
      code = 2;
    } else {
      runs.push_back(std::get<record::Run>(std::move(read)));
    }
  }
  std::fputs(ResultsTable(ResultsOf(runs)).c_str(), stdout);
  return code;
}

}  // namespace launch
