// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// veln in a web page: the game on the virtual PC, its host the page, and
// the narrator telling the page's screen reader what the screen shows. The
// page keeps the run's record as it goes, so that a run left in the middle
// goes on where it stood, and plays a record shared with it.
//
// The page has two modules of this program: the whole one, and a small one
// that only plays a new run in the colour adapter's look against the random
// computer and keeps its record: without the record's reader, its replays
// and the tally (VELN_PAGE_READS_RECORDS 0), with the colour adapter's font
// alone (VELN_PAGE_ALL_LOOKS 0) and without the look-ahead
// (VELN_PAGE_STRONG_COMPUTER 0, random-computer-only.cpp). The page fetches
// the whole one only for a run that needs it.
#ifndef VELN_PAGE_READS_RECORDS
#define VELN_PAGE_READS_RECORDS 1
#endif
#ifndef VELN_PAGE_ALL_LOOKS
#define VELN_PAGE_ALL_LOOKS 1
#endif
#ifndef VELN_PAGE_STRONG_COMPUTER
#define VELN_PAGE_STRONG_COMPUTER 1
#endif

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "game/lookahead.h"
#include "game/program.h"
#include "hosts/pixels/pixels.h"
#include "hosts/replay/paced.h"
#include "hosts/web/host.h"
#include "hosts/web/page.h"
#include "narrator/field.h"
#include "narrator/narrator.h"
#include "programs/launch/game.h"
#include "programs/launch/keeping.h"
#include "record/format.h"
#include "record/replay.h"
#include "record/writer.h"

namespace {

// The narration as the page takes it: the live region, the field's
// structure and the text layer.
class PageNarration final : public narrator::Listener {
 public:
  void Say(const std::string& line) override { hosts::web::PageAnnounce(line); }
  void ShowField(const narrator::FieldView& field) override { hosts::web::PageShowField(narrator::FieldJson(field)); }
  void ShowRow(int row, const std::string& text) override { hosts::web::PageSetRow(row, text); }
};

#if VELN_PAGE_READS_RECORDS
void PlayAs(const record::Run& run) {
  ChosenComputerStrategy =
      run.computer == record::Computer::LookAhead ? ComputerStrategy::LookAhead : ComputerStrategy::Random;
}

// The record the page gives, read and played through headless: the run,
// or why it is none of this program's.
std::variant<record::Run, record::Refusal> Read(const std::string& text) {
  auto parsed = record::Parse(text);
  if (auto* run = std::get_if<record::Run>(&parsed)) {
    PlayAs(*run);
    if (auto mismatch = record::Check(*run, VelnMain)) return *mismatch;
  }
  return parsed;
}

// Each player's games, wins, ties and boards won in the runs the page keeps
// and has not yet tallied (the headless replay of each record counts them).
// A record the page gives again (its storage refused the tally) waits for
// the next run.
void TallyKeptRuns() {
  std::string last;
  for (std::string text = hosts::web::PageUncounted(); !text.empty() && text != last;
       last = std::move(text), text = hosts::web::PageUncounted()) {
    auto parsed = record::Parse(text);
    if (const auto* run = std::get_if<record::Run>(&parsed)) {
      for (const launch::Result& result : launch::ResultsOf({*run}))
        hosts::web::PageTally(result.name, {result.games, result.wins, result.ties, result.boards});
    }
    hosts::web::PageCounted();
  }
}
#endif

}  // namespace

int main() {
  using Mode = hosts::web::PageRunMode;
  using Replay = hosts::replay::PacedReplay;
  hosts::web::PageBindKeys();
#if VELN_PAGE_READS_RECORDS
  TallyKeptRuns();
#endif
  const Mode mode = hosts::web::PageMode();
  // The page asked only for the tally.
  if (mode == Mode::Tally) return 0;
  std::optional<record::Run> played;
#if VELN_PAGE_READS_RECORDS
  if (mode != Mode::New) {
    auto read = Read(hosts::web::PageRecord());
    if (const auto* refusal = std::get_if<record::Refusal>(&read)) {
      hosts::web::PageRefuse(refusal->line, refusal->what);
      return 0;
    }
    played = std::get<record::Run>(std::move(read));
  }
#endif
  hosts::pixels::Appearance appearance = hosts::web::PageAppearance();
#if !VELN_PAGE_ALL_LOOKS
  appearance.look = hosts::pixels::Look::Colour;
  appearance.styles = false;
#endif
  const bool monochromeLook = appearance.look == hosts::pixels::Look::Monochrome;
  // A record is played on the adapter it was made on, in the look nearest the page's.
  if (played && (played->adapter == pc::Adapter::Monochrome) != monochromeLook) {
    appearance.look = monochromeLook ? hosts::pixels::Look::Colour : hosts::pixels::Look::Monochrome;
    appearance.styles = false;
  }
  hosts::web::WebHost host(appearance);
  PageNarration page;
  narrator::Narrator narrator(page);
  host.Watch(narrator);
  record::Run header;
  if (played) {
    header = std::move(*played);  // from here on played only says there is one
  } else {
    header.adapter = monochromeLook ? pc::Adapter::Monochrome : pc::Adapter::Colour;
    // The page's box "Strong computer" is the game's option.
#if VELN_PAGE_STRONG_COMPUTER
    header.computer = hosts::web::PageOptionOn("strong") ? record::Computer::LookAhead : record::Computer::Random;
#endif
    header.clockMs = static_cast<std::uint64_t>(hosts::web::PageTimeOfDayMs());
  }
  const auto keep = [](std::string_view text, bool) { return hosts::web::PageKeep(text); };
  std::unique_ptr<record::Writer> writer;
  std::unique_ptr<Replay> replay;
#if VELN_PAGE_READS_RECORDS
  if (mode == Mode::New) writer = std::make_unique<record::Writer>(keep, header);
  if (mode == Mode::Continue) writer = std::make_unique<record::Writer>(keep, record::Player(header).LastCall());
  if (played)
    replay = std::make_unique<Replay>(host, header, mode == Mode::Watch ? Replay::Mode::Watch : Replay::Mode::Continue,
                                      writer.get());
#else
  writer = std::make_unique<record::Writer>(keep, header);
#endif
  const launch::GameOptions options{.strongComputer = header.computer == record::Computer::LookAhead};
  launch::Session session(replay ? static_cast<pc::Host&>(*replay) : host, header.adapter, options, header.clockMs);
  if (replay) {
    replay->Attach(session.Machine());
  } else {
    session.Machine().SetRecorder(writer.get());
  }
  host.Start(session.Machine());
  const launch::Ended end = session.Run();
  // The page repeats the line the exit report wrote on the screen.
  std::string report = end.report;
  if (replay && replay->CutShort()) report = "the game shared stops here, before its end.";
  host.Finish(session.Machine(), {end.exitCode, report, true});
#if VELN_PAGE_READS_RECORDS
  TallyKeptRuns();  // this one, once it is over
#endif
  return 0;
}
