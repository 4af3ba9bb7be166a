#include "pc/terminal/host.h"

#include <poll.h>

#include <algorithm>

#include "pc/terminal/signals.h"
#include "pc/terminal/sizenotice.h"

namespace pc::terminal {

namespace {

// The colour adapter blinks every 16 frames of 16.688 ms.
constexpr std::uint64_t BlinkPhaseNs = 16 * 16'688'154;
// How long a key test that found nothing blocks: short enough that a
// program polling the keyboard sees keys at once, long enough to use no CPU.
constexpr std::uint64_t IdleWaitNs = 5'000'000;
// A program that only keeps testing for a key is waiting for one: it may
// sleep longer between tests, as a key still wakes it at once.
constexpr std::uint64_t SpinWaitNs = 50'000'000;
// A program that goes on for this long after its terminal went away is stopped.
constexpr std::uint64_t DeadGraceNs = 2'000'000'000;
// Breaks from outside the program did not act on; the next one stops it.
constexpr int BreaksBeforeHalt = 3;
constexpr std::uint64_t LateWakeNs = 2'000'000;
constexpr int OutputFailureCode = 101;  // the console's I/O error for a failed write
constexpr unsigned BellHz = 800;

}  // namespace

TerminalHost::TerminalHost(Tty& tty, Renderer renderer, KeyDecoder decoder, HostOptions options)
    : tty_(tty),
      renderer_(std::move(renderer)),
      decoder_(std::move(decoder)),
      options_(options),
      start_(std::chrono::steady_clock::now()) {}

std::uint64_t TerminalHost::RealNs() const {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_).count());
}

bool TerminalHost::Start() {
  if (!tty_.Open()) return false;
  const TerminalCodes& codes = renderer_.codes();
  Output crashRestore;  // its pauses are left out: the handler only writes
  for (const std::string& code : {codes.reset, codes.cursorShapeReset, codes.showCursor, std::string("\r\n")})
    crashRestore.Code(code);
  if (!signals::Install(tty_.outFd(), tty_.original(), crashRestore.bytes()) || !tty_.EnterRaw()) {
    signals::Uninstall();
    tty_.Restore();
    return false;
  }
  start_ = std::chrono::steady_clock::now();
  Resize(nullptr);
  return true;
}

void TerminalHost::Flush(Machine& machine) {
  if (out_.empty()) return;
  if (!Blocked() && !tty_.Write(out_)) {
    outputFailed_ = true;
    machine.ReportOutputFailure(OutputFailureCode);
  }
  out_.clear();
}

void TerminalHost::Present(Machine& machine) {
  if (Blocked() || !fits_) return;
  const bool blinkOn = finalFrame_ || (RealNs() / BlinkPhaseNs) % 2 == 0;
  renderer_.Present(machine.Snapshot(), blinkOn, out_);
  Flush(machine);
}

// A new size, or a terminal whose content is not known (after a resize or
// a suspension): clear it and draw everything again, or the notice.
void TerminalHost::Resize(Machine* machine) {
  const auto size = tty_.Size();
  size_ = size ? *size : TerminalSize{ScreenColumns, ScreenRows};  // no size known: assume it fits
  fits_ = Fits(size_);
  const TerminalCodes& codes = renderer_.codes();
  out_.Code(codes.enableAcs);
  out_.Code(codes.reset);
  out_.Code(codes.clear);
  renderer_.Invalidate();
  if (!fits_) {
    const std::vector<std::string> lines = SizeNotice(size_);
    for (std::size_t row = 0; row < lines.size(); ++row) {
      out_.Code(codes.Move(static_cast<int>(row), 0));
      out_.Text(lines[row]);
    }
  }
  if (machine == nullptr) {
    if (!tty_.Write(out_)) outputFailed_ = true;
    out_.clear();
    return;
  }
  Flush(*machine);
  Present(*machine);
}

void TerminalHost::Suspend(Machine& machine) {
  if (!Blocked()) {
    Leave(machine);
    Flush(machine);
  }
  tty_.Restore();
  signals::StopSelf();
  tty_.EnterRaw();
  Resize(&machine);
}

void TerminalHost::InputEnded(Machine& machine) {
  inputDead_ = true;
  if (deadReported_) return;
  // The program ends as after Ctrl-Break, through its exit report.
  deadReported_ = true;
  deadSinceNs_ = RealNs();
  machine.RequestBreak();
}

void TerminalHost::CheckDead(Machine& machine) {
  if (deadReported_ && RealNs() - deadSinceNs_ > DeadGraceNs) {
    forced_ = true;
    machine.Halt();
  }
}

void TerminalHost::ActOnSignals(Machine& machine) {
  const signals::Pending pending = signals::Take();
  if (pending.hangup) {
    hungUp_ = true;
    signals::Silence();
    InputEnded(machine);
  }
  if (pending.breaks > 0) {
    machine.RequestBreak();
    signalBreaks_ += pending.breaks;
    if (signalBreaks_ >= BreaksBeforeHalt) {
      forced_ = true;
      machine.Halt();
    }
  }
  if (pending.suspend) {
    Suspend(machine);
  } else if (pending.resumed || pending.resized) {
    Resize(&machine);
  }
}

void TerminalHost::ReadInput(Machine& machine) {
  char buffer[4096];
  const long got = tty_.Read(buffer, sizeof buffer);
  if (got == -2) return;
  if (got <= 0) {
    InputEnded(machine);
    return;
  }
  lastInputNs_ = RealNs();
  decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(got)), inputs_);
}

void TerminalHost::Deliver(Machine& machine) {
  for (const Input& input : inputs_) {
    if (input.kind == Input::Kind::Break) {
      machine.RequestBreak();
    } else {
      machine.PushKey(input.key);
    }
  }
  inputs_.clear();
}

void TerminalHost::Pump(Machine& machine, std::optional<std::uint64_t> deadlineNs) {
  const std::uint64_t escapeDelayNs = static_cast<std::uint64_t>(options_.escapeDelayMs) * 1'000'000;
  std::optional<std::uint64_t> wakeNs = deadlineNs;
  const auto wakeBy = [&](std::uint64_t ns) { wakeNs = wakeNs ? std::min(*wakeNs, ns) : ns; };
  if (decoder_.Waiting()) wakeBy(lastInputNs_ + escapeDelayNs);
  const bool blinking = renderer_.ShowsBlinking() && fits_ && !Blocked();
  if (blinking) wakeBy((RealNs() / BlinkPhaseNs + 1) * BlinkPhaseNs);
  if (deadReported_) wakeBy(deadSinceNs_ + DeadGraceNs + 1);

  timespec timeout{};
  timespec* limit = nullptr;
  if (wakeNs) {
    const std::uint64_t now = RealNs();
    const std::uint64_t left = *wakeNs > now ? *wakeNs - now : 0;
    timeout.tv_sec = static_cast<time_t>(left / 1'000'000'000);
    timeout.tv_nsec = static_cast<long>(left % 1'000'000'000);
    limit = &timeout;
  }
  pollfd fds[2] = {{signals::WakeFd(), POLLIN, 0}, {tty_.inFd(), POLLIN, 0}};
  const nfds_t count = inputDead_ ? 1 : 2;
  if (ppoll(fds, count, limit, nullptr) > 0) {
    if (count == 2 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) ReadInput(machine);
    if (fds[0].revents & POLLIN) ActOnSignals(machine);
  }
  if (decoder_.Waiting() && RealNs() >= lastInputNs_ + escapeDelayNs) decoder_.Expire(inputs_);
  Deliver(machine);
  if (blinking) Present(machine);
  CheckDead(machine);
}

void TerminalHost::CatchUp(Machine& machine) { machine.CatchUp(RealNs()); }

void TerminalHost::WaitUntil(Machine& machine, std::uint64_t untilNs) {
  Present(machine);
  while (!Blocked() && RealNs() < untilNs) Pump(machine, untilNs);
  // Waking up late by a little is not the machine falling behind; catching
  // up with it would add each delay's wake-up time to the next deadline.
  if (RealNs() > untilNs + LateWakeNs) CatchUp(machine);
}

void TerminalHost::Idle(Machine& machine) {
  // Nothing moved the machine's clock since the last key test: the program does nothing but test.
  const bool spinning = machine.NowNs() == lastIdleClockNs_;
  Present(machine);
  Pump(machine, RealNs() + (spinning ? SpinWaitNs : IdleWaitNs));  // also once the terminal is gone
  CatchUp(machine);
  lastIdleClockNs_ = machine.NowNs();
}

void TerminalHost::WaitForKey(Machine& machine) {
  Present(machine);
  while (machine.PendingKeys() == 0 && !machine.BreakPending()) {
    if (inputDead_) {
      if (!deadReported_) {
        InputEnded(machine);
        break;
      }
      // No key can come any more, and the program still wants one.
      forced_ = true;
      machine.Halt();
    }
    Pump(machine, std::nullopt);
  }
  CatchUp(machine);
}

void TerminalHost::Busy(Machine& machine) {
  Present(machine);
  while (!Blocked() && RealNs() < machine.NowNs()) Pump(machine, machine.NowNs());
  CatchUp(machine);
}

void TerminalHost::Beep(unsigned hz, unsigned ms) {
  out_.Code(renderer_.codes().BellTone(hz, ms));
  out_.Code(renderer_.codes().bell);
}

void TerminalHost::Bell(Machine& machine) {
  Present(machine);  // what the program wrote before the bell is seen while it sounds
  Beep(BellHz, static_cast<unsigned>(Machine::BellMs));
  Flush(machine);
}

// A terminal bell has no off: a tone sounds for as long as the last one
// lasted (the program plays one kind of tone), which the Linux console can be told.
void TerminalHost::Speaker(Machine& machine, unsigned hz) {
  if (hz == 0) {
    const std::uint64_t ms = (machine.NowNs() - toneStartNs_) / 1'000'000;
    lastToneMs_ = static_cast<unsigned>(std::clamp<std::uint64_t>(ms, 20, 2000));
    return;
  }
  Present(machine);
  toneStartNs_ = machine.NowNs();
  Beep(hz, lastToneMs_);
  Flush(machine);
}

void TerminalHost::ProgramEnded(Machine& machine, int) {
  finalFrame_ = true;
  Present(machine);
}

void TerminalHost::Leave(const Machine& machine) {
  const TerminalCodes& codes = renderer_.codes();
  int lastRow = 0;
  if (fits_) {
    const ScreenSnapshot screen = machine.Snapshot();
    for (int row = 0; row < ScreenRows; ++row) {
      for (int column = 0; column < ScreenColumns; ++column) {
        const std::uint8_t attribute = screen.AttrAt(column, row);
        const bool glyph = ShowsGlyph(screen.CharAt(column, row)) && (attribute & 0x77) != 0;
        if (glyph || (attribute & 0x70) != 0) lastRow = row;
      }
    }
  } else {
    lastRow = static_cast<int>(SizeNotice(size_).size()) - 1;
  }
  // Below the last line the terminal's own colours come back: the shell's
  // prompt goes there, and the game's black would stay around it.
  for (const std::string& code : {codes.reset, codes.exitAcs, codes.cursorShapeReset, codes.showCursor,
                                  codes.Move(lastRow, 0), std::string("\r\n"), codes.clearToEnd})
    out_.Code(code);
}

void TerminalHost::Finish(Machine& machine) {
  finalFrame_ = true;
  Present(machine);
  if (!Blocked()) {
    Leave(machine);
    out_.Code(renderer_.codes().BellToneReset());
    Flush(machine);
  }
  out_.clear();
  tty_.Restore();
  signals::Uninstall();
}

}  // namespace pc::terminal
