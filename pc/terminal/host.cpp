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

void TerminalHost::Flush(Machine& pc) {
  if (out_.empty()) return;
  if (!Blocked() && !tty_.Write(out_)) {
    outputFailed_ = true;
    pc.outputFailure = OutputFailureCode;
  }
  out_.clear();
}

void TerminalHost::Present(Machine& pc) {
  if (Blocked() || !fits_) return;
  Frame frame;
  frame.cells = pc.Segment(pc.DisplayedSegment());
  frame.cursorColumn = pc.cursorColumn;
  frame.cursorRow = pc.cursorRow;
  frame.cursorVisible = pc.CursorVisible() && pc.cursorColumn < ScreenColumns && pc.cursorRow < ScreenRows;
  frame.cursorStyle = CursorStyleOf(pc.cursorStart & 0x1F, pc.cursorEnd & 0x1F);
  frame.blinkOn = finalFrame_ || (RealNs() / BlinkPhaseNs) % 2 == 0;
  renderer_.Present(frame, out_);
  Flush(pc);
}

// A new size, or a terminal whose content is not known (after a resize or
// a suspension): clear it and draw everything again, or the notice.
void TerminalHost::Resize(Machine* pc) {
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
  if (pc == nullptr) {
    if (!tty_.Write(out_)) outputFailed_ = true;
    out_.clear();
    return;
  }
  Flush(*pc);
  Present(*pc);
}

void TerminalHost::Suspend(Machine& pc) {
  if (!Blocked()) {
    Leave(pc);
    Flush(pc);
  }
  tty_.Restore();
  signals::StopSelf();
  tty_.EnterRaw();
  Resize(&pc);
}

void TerminalHost::InputEnded(Machine& pc) {
  inputDead_ = true;
  if (deadReported_) return;
  // The program ends as after Ctrl-Break, through its exit report.
  deadReported_ = true;
  deadSinceNs_ = RealNs();
  pc.breakRequested = true;
}

void TerminalHost::CheckDead(Machine& pc) {
  if (deadReported_ && RealNs() - deadSinceNs_ > DeadGraceNs) {
    forced_ = true;
    pc.Halt();
  }
}

void TerminalHost::ActOnSignals(Machine& pc) {
  const signals::Pending pending = signals::Take();
  if (pending.hangup) {
    hungUp_ = true;
    signals::Silence();
    InputEnded(pc);
  }
  if (pending.breaks > 0) {
    pc.breakRequested = true;
    signalBreaks_ += pending.breaks;
    if (signalBreaks_ >= BreaksBeforeHalt) {
      forced_ = true;
      pc.Halt();
    }
  }
  if (pending.suspend) {
    Suspend(pc);
  } else if (pending.resumed || pending.resized) {
    Resize(&pc);
  }
}

void TerminalHost::ReadInput(Machine& pc) {
  char buffer[4096];
  const long got = tty_.Read(buffer, sizeof buffer);
  if (got == -2) return;
  if (got <= 0) {
    InputEnded(pc);
    return;
  }
  lastInputNs_ = RealNs();
  decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(got)), inputs_);
}

void TerminalHost::Deliver(Machine& pc) {
  for (const Input& input : inputs_) {
    if (input.kind == Input::Kind::Break) {
      pc.breakRequested = true;
    } else {
      pc.PushKey(input.key);
    }
  }
  inputs_.clear();
}

void TerminalHost::Pump(Machine& pc, std::optional<std::uint64_t> deadlineNs) {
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
    if (count == 2 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) ReadInput(pc);
    if (fds[0].revents & POLLIN) ActOnSignals(pc);
  }
  if (decoder_.Waiting() && RealNs() >= lastInputNs_ + escapeDelayNs) decoder_.Expire(inputs_);
  Deliver(pc);
  if (blinking) Present(pc);
  CheckDead(pc);
}

void TerminalHost::CatchUp(Machine& pc) { pc.CatchUp(RealNs()); }

void TerminalHost::WaitUntil(Machine& pc, std::uint64_t untilNs) {
  Present(pc);
  while (!Blocked() && RealNs() < untilNs) Pump(pc, untilNs);
  // Waking up late by a little is not the machine falling behind; catching
  // up with it would add each delay's wake-up time to the next deadline.
  if (RealNs() > untilNs + LateWakeNs) CatchUp(pc);
}

void TerminalHost::Idle(Machine& pc) {
  // Nothing moved the machine's clock since the last key test: the program does nothing but test.
  const bool spinning = pc.NowNs() == lastIdleClockNs_;
  Present(pc);
  Pump(pc, RealNs() + (spinning ? SpinWaitNs : IdleWaitNs));  // also once the terminal is gone
  CatchUp(pc);
  lastIdleClockNs_ = pc.NowNs();
}

void TerminalHost::WaitForKey(Machine& pc) {
  Present(pc);
  while (!pc.KeyPending() && !pc.breakRequested) {
    if (inputDead_) {
      if (!deadReported_) {
        InputEnded(pc);
        break;
      }
      // No key can come any more, and the program still wants one.
      forced_ = true;
      pc.Halt();
    }
    Pump(pc, std::nullopt);
  }
  CatchUp(pc);
}

void TerminalHost::Busy(Machine& pc) {
  Present(pc);
  while (!Blocked() && RealNs() < pc.NowNs()) Pump(pc, pc.NowNs());
  CatchUp(pc);
}

void TerminalHost::Beep(unsigned hz, unsigned ms) {
  out_.Code(renderer_.codes().BellTone(hz, ms));
  out_.Code(renderer_.codes().bell);
}

void TerminalHost::Bell(Machine& pc) {
  Present(pc);  // what the program wrote before the bell is seen while it sounds
  Beep(BellHz, static_cast<unsigned>(Machine::BellMs));
  Flush(pc);
}

// A terminal bell has no off: a tone sounds for as long as the last one
// lasted (the program plays one kind of tone), which the Linux console can be told.
void TerminalHost::Speaker(Machine& pc, unsigned hz) {
  if (hz == 0) {
    const std::uint64_t ms = (pc.NowNs() - toneStartNs_) / 1'000'000;
    lastToneMs_ = static_cast<unsigned>(std::clamp<std::uint64_t>(ms, 20, 2000));
    return;
  }
  Present(pc);
  toneStartNs_ = pc.NowNs();
  Beep(hz, lastToneMs_);
  Flush(pc);
}

void TerminalHost::ProgramEnded(Machine& pc, int) {
  finalFrame_ = true;
  Present(pc);
}

void TerminalHost::Leave(const Machine& pc) {
  const TerminalCodes& codes = renderer_.codes();
  int lastRow = 0;
  if (fits_) {
    const std::uint8_t* cells = pc.Segment(pc.DisplayedSegment());
    for (int cell = 0; cell < ScreenColumns * ScreenRows; ++cell) {
      const std::uint8_t code = cells[cell * 2];
      const std::uint8_t attribute = cells[cell * 2 + 1];
      const bool glyph = code != 0 && code != ' ' && code != 0xFF && (attribute & 0x77) != 0;
      if (glyph || (attribute & 0x70) != 0) lastRow = cell / ScreenColumns;
    }
  } else {
    lastRow = static_cast<int>(SizeNotice(size_).size()) - 1;
  }
  for (const std::string& code : {codes.reset, codes.exitAcs, codes.cursorShapeReset, codes.showCursor,
                                  codes.Move(lastRow, 0), std::string("\r\n")})
    out_.Code(code);
}

void TerminalHost::Finish(Machine& pc) {
  finalFrame_ = true;
  Present(pc);
  if (!Blocked()) {
    Leave(pc);
    out_.Code(renderer_.codes().BellToneReset());
    Flush(pc);
  }
  out_.clear();
  tty_.Restore();
  signals::Uninstall();
}

}  // namespace pc::terminal
