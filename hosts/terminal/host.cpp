// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "hosts/terminal/host.h"

#include <poll.h>

#include <algorithm>

#include "hosts/terminal/sizenotice.h"

namespace hosts::terminal {

TerminalHost::TerminalHost(Tty& tty, Renderer renderer, KeyDecoder decoder, HostOptions options)
    : tty_(tty),
      renderer_(std::move(renderer)),
      decoder_(std::move(decoder)),
      options_(std::move(options)),
      start_(std::chrono::steady_clock::now()) {}

std::uint64_t TerminalHost::RealNs() const {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_).count());
}

bool TerminalHost::Open(pc::Machine& machine) {
  if (!tty_.Open()) return false;
  const TerminalCodes& codes = renderer_.codes();
  Output crashRestore;  // its pauses are left out: the handler only writes
  for (const std::string& code : {codes.reset, codes.cursorShapeReset, codes.showCursor, std::string("\r\n")})
    crashRestore.Code(code);
  if (!signals::Install(tty_.writeFd(), tty_.original(), crashRestore.bytes()) || !tty_.EnterRaw()) {
    signals::Uninstall();
    tty_.Restore(false);
    return false;
  }
  start_ = std::chrono::steady_clock::now();
  Resize(machine);
  return true;
}

void TerminalHost::PassOnRequests(pc::Machine& machine) {
  const Lifecycle::Requests requests = life_.TakeRequests();
  for (int i = 0; i < requests.endRequests; ++i) machine.RequestEnd();
  if (requests.brk) machine.RequestBreak();
  if (requests.outputFailure) machine.ReportOutputFailure(*requests.outputFailure);
}

void TerminalHost::TerminalGone(pc::Machine& machine) {
  life_.TerminalGone(RealNs());
  signals::Silence();
  out_.clear();
  PassOnRequests(machine);
}

void TerminalHost::Flush(pc::Machine& machine) {
  Tty::Progress progress;
  while (life_.Writes() && !out_.empty()) {
    const int timeoutMs = pacing::EventWait::Until(life_.deadlineNs(), RealNs()).TimeoutMs();
    switch (tty_.Write(out_, progress, signals::WakeFd(), life_.Reads() ? tty_.inFd() : -1, timeoutMs)) {
      case Tty::WriteResult::Done: out_.clear(); return;
      case Tty::WriteResult::Woken: NoteSignals(machine); break;
      case Tty::WriteResult::Input:
        // Keys are read while a frame goes out, so that a Ctrl-Break is
        // seen however slowly the terminal takes it.
        ReadInput(machine);
        if (std::ranges::any_of(strokes_, [](const pc::Stroke& s) { return s.kind == pc::Stroke::Kind::Break; })) {
          life_.KeyBreakWhileWriting(RealNs());
          PassOnRequests(machine);
        }
        break;
      case Tty::WriteResult::TimedOut:
        // The program was asked to end and the terminal takes nothing: what
        // is left is never sent.
        life_.Tick(RealNs());
        if (life_.phase() == Lifecycle::Phase::Halting) out_.clear();
        break;
      case Tty::WriteResult::Gone: TerminalGone(machine); break;
      case Tty::WriteResult::Failed:
        life_.WriteFailed();
        PassOnRequests(machine);
        break;
    }
  }
  out_.clear();
}

void TerminalHost::Present(pc::Machine& machine, pacing::BlinkPhase phase, bool) {
  if (!life_.Writes() || !fits_) return;
  renderer_.Present(machine.Snapshot(), Ended() || phase.textShown, out_);
  Flush(machine);
}

pacing::Blinking TerminalHost::Blinks() const {
  // The terminal blinks its own cursor.
  return renderer_.ShowsBlinking() && fits_ && life_.Writes() ? pacing::Blinking::Text : pacing::Blinking::Nothing;
}

bool TerminalHost::Holds(const pc::Machine& machine) const {
  return !fits_ && life_.phase() == Lifecycle::Phase::Live && !machine.BreakPending();
}

void TerminalHost::KeyWanted(pc::Machine&) { life_.KeyWanted(); }

// A new size, or a terminal whose content is not known (after a resize or
// a suspension): clear it and draw everything again, or the notice.
void TerminalHost::Resize(pc::Machine& machine) {
  const auto size = tty_.Size();
  size_ = size ? *size : TerminalSize{pc::ScreenColumns, pc::ScreenRows};  // no size known: assume it fits
  fits_ = Fits(size_);
  if (!life_.Writes()) return;
  const TerminalCodes& codes = renderer_.codes();
  out_.Code(codes.enableAcs);
  out_.Code(codes.reset);
  out_.Code(codes.clear);
  renderer_.Invalidate();
  if (!fits_) {
    const std::vector<std::string> lines = SizeNotice(options_.title, size_);
    for (std::size_t row = 0; row < lines.size(); ++row) {
      out_.Code(codes.Move(static_cast<int>(row), 0));
      out_.Text(lines[row]);
    }
  }
  Flush(machine);
  Show(machine);
}

void TerminalHost::Suspend(pc::Machine& machine) {
  if (life_.Writes()) {
    Leave(machine);
    Flush(machine);
  }
  tty_.Restore(life_.Writes());
  const std::uint64_t stoppedAt = RealNs();
  signals::StopSelf();
  Held(RealNs() - stoppedAt);  // delays do not run out while the job is stopped
  tty_.EnterRaw();
  Resize(machine);
}

// The life cycle hears of breaks and hangups at once, even in the middle
// of a write; a resize or a stop waits for the next wait.
void TerminalHost::NoteSignals(pc::Machine& machine) {
  const signals::Pending pending = signals::Take();
  if (pending.hangup) {
    // A hangup with the terminal still there is someone asking the program to end.
    if (tty_.HungUp()) {
      TerminalGone(machine);
    } else {
      life_.OutsideBreak(RealNs());
    }
  }
  for (int i = 0; i < pending.breaks; ++i) life_.OutsideBreak(RealNs());
  PassOnRequests(machine);
  signals_.suspend = signals_.suspend || pending.suspend;
  signals_.resumed = signals_.resumed || pending.resumed;
  signals_.resized = signals_.resized || pending.resized;
}

void TerminalHost::ActOnSignals(pc::Machine& machine) {
  const signals::Pending pending = signals_;
  signals_ = {};
  if (pending.suspend) {
    Suspend(machine);
  } else if (pending.resumed || pending.resized) {
    Resize(machine);
  }
}

void TerminalHost::ReadInput(pc::Machine& machine) {
  char buffer[4096];
  const long got = tty_.Read(buffer, sizeof buffer);
  if (got == -2) return;
  if (got <= 0) {
    if (tty_.HungUp()) {
      TerminalGone(machine);
    } else {
      life_.InputEnded(RealNs());
      PassOnRequests(machine);
    }
    return;
  }
  lastInputNs_ = RealNs();
  decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(got)), strokes_);
}

void TerminalHost::Deliver(pc::Machine& machine) {
  HandOver(machine, strokes_);
  strokes_.clear();
}

std::optional<std::uint64_t> TerminalHost::OwnDeadlineNs() const {
  std::optional<std::uint64_t> wakeNs = life_.deadlineNs();
  if (decoder_.Waiting()) {
    const std::uint64_t escapeEndNs = lastInputNs_ + static_cast<std::uint64_t>(options_.escapeDelayMs) * 1'000'000;
    wakeNs = std::min(wakeNs.value_or(escapeEndNs), escapeEndNs);
  }
  return wakeNs;
}

void TerminalHost::AwaitEvents(pc::Machine& machine, const pacing::EventWait& wait) {
  pollfd fds[2] = {{signals::WakeFd(), POLLIN, 0}, {tty_.inFd(), POLLIN, 0}};
  const nfds_t count = life_.Reads() ? 2 : 1;
  // A resize or a stop noted during a write (its wake-up byte already
  // read) is acted on now, not after whatever event comes next.
  const bool noted = signals_.suspend || signals_.resumed || signals_.resized;
  if (poll(fds, count, noted ? 0 : wait.TimeoutMs()) > 0) {
    if (count == 2 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) ReadInput(machine);
    if (fds[0].revents & POLLIN) NoteSignals(machine);
  }
  ActOnSignals(machine);
  const std::uint64_t escapeDelayNs = static_cast<std::uint64_t>(options_.escapeDelayMs) * 1'000'000;
  if (decoder_.Waiting() && RealNs() >= lastInputNs_ + escapeDelayNs) decoder_.Expire(strokes_);
  Deliver(machine);
  life_.Tick(RealNs());
  if (life_.phase() == Lifecycle::Phase::Halting) StopProgram(machine);
}

void TerminalHost::Sound(pc::Machine& machine, const pacing::Tone& tone) {
  if (tone.hz == 0) {
    const std::uint64_t ms = (tone.atNs - toneStartNs_) / 1'000'000;
    lastToneMs_ = static_cast<unsigned>(std::clamp<std::uint64_t>(ms, 20, 2000));
    return;
  }
  if (!tone.untilNs) toneStartNs_ = tone.atNs;
  const unsigned ms = tone.untilNs ? static_cast<unsigned>((*tone.untilNs - tone.atNs) / 1'000'000) : lastToneMs_;
  out_.Code(renderer_.codes().BellTone(tone.hz, ms));
  out_.Code(renderer_.codes().bell);
  Flush(machine);
}

void TerminalHost::Leave(const pc::Machine& machine) {
  const TerminalCodes& codes = renderer_.codes();
  int lastRow = 0;
  if (fits_) {
    const pc::ScreenSnapshot screen = machine.Snapshot();
    for (int row = 0; row < pc::ScreenRows; ++row) {
      for (int column = 0; column < pc::ScreenColumns; ++column) {
        const std::uint8_t attribute = screen.AttrAt(column, row);
        const bool glyph = pc::ShowsGlyph(screen.CharAt(column, row)) && (attribute & 0x77) != 0;
        if (glyph || (attribute & 0x70) != 0) lastRow = row;
      }
    }
  } else {
    lastRow = static_cast<int>(SizeNotice(options_.title, size_).size()) - 1;
  }
  // Below the last line the terminal's own colours come back: the shell's
  // prompt goes there, and the game's black would stay around it.
  for (const std::string& code : {codes.reset, codes.exitAcs, codes.cursorShapeReset, codes.showCursor,
                                  codes.Move(lastRow, 0), std::string("\r\n"), codes.clearToEnd})
    out_.Code(code);
}

void TerminalHost::Close(pc::Machine& machine, const pacing::Ending&) {
  if (life_.Writes()) {
    Leave(machine);
    out_.Code(renderer_.codes().BellToneReset());
    Flush(machine);
  }
  out_.clear();
  // A terminal that took nothing more is not waited for.
  tty_.Restore(life_.Writes() && life_.phase() != Lifecycle::Phase::Halting && !machine.Halted());
  signals::Uninstall();
}

}  // namespace hosts::terminal
