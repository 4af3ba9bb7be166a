// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "record/writer.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace record {

namespace {

using Kind = pc::Input::Kind;

Event::Kind KindOf(Kind kind) {
  switch (kind) {
    case Kind::Strokes: return Event::Kind::Strokes;
    case Kind::CatchUp: return Event::Kind::CatchUp;
    case Kind::BreakRequest: return Event::Kind::BreakRequest;
    case Kind::EndRequest: return Event::Kind::EndRequest;
    case Kind::OutputFailure: return Event::Kind::OutputFailure;
    case Kind::Halt: return Event::Kind::Halt;
  }
  // Reached only when kind holds none of the values above; without it control would run off the
  // end of the function.
  return Event::Kind::Strokes;
}

// The sink holds just the descriptor and does not close it.
Writer::Sink FileSink(int fd) {
  return [fd](std::string_view text, bool sync) {
    std::size_t at = 0;
    // One write may take only part of the text, so the rest is tried again; a result of 0 counts
    // as failure, or the loop might never end.
    while (at < text.size()) {
      const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      at += static_cast<std::size_t>(n);
    }
    if (sync) ::fdatasync(fd);
    return true;
  };
}

}  // namespace

Writer::Writer(int fd, const Run& run) : Writer(FileSink(fd), run) {}

Writer::Writer(int fd, std::uint64_t lastCall) : Writer(FileSink(fd), lastCall) {}

Writer::Writer(Sink sink, const Run& run) : sink_(sink) { Write(HeaderText(run), true); }

// No header here; lastCall_ lets the next line count on from the old record: after 500, an input
// at call 503 is 3 calls on.
Writer::Writer(Sink sink, std::uint64_t lastCall) : sink_(sink), lastCall_(lastCall) {}

std::string Writer::TimeFor(std::optional<std::uint64_t> call) {
  if (!time_) return {};
  Event step;
  step.kind = Event::Kind::CatchUp;
  step.call = time_->call;
  step.ns = time_->toNs - time_->fromNs;
  std::string line = EventLine(step, lastCall_);
  // Moved on before the caller writes its own line, which then counts from the step's call.
  lastCall_ = step.call;
  time_.reset();
  if (step.call == call) {
    line.pop_back();  // the strokes of the same call follow on its line
    return line;
  }
  waiting_ += line;
  return {};
}

bool Writer::Took(const pc::Input& input) {
  if (input.kind == Kind::CatchUp) {
    // At most one step is held back. A step at call 10 from 0 to 5 ns and one at call 11 from 5 to
    // 9 become one of 9 ns at call 11, unless the clock was read between.
    if (time_ && time_->call == input.call) {
      time_->toNs = input.toNs;
    } else if (time_ && time_->call + 1 == input.call && time_->toNs == input.fromNs && !input.clockRead) {
      // Nothing saw the step in the call before: the two are one.
      time_->call = input.call;
      time_->toNs = input.toNs;
    } else {
      TimeFor(std::nullopt);
      time_ = input;
    }
    // A long stretch without strokes (a busy program) is written now and then.
    if (waiting_.size() >= 4096) Write({}, false);
    return true;
  }
  Event event;
  event.kind = KindOf(input.kind);
  event.call = input.call;
  event.code = input.code;
  if (input.kind == Kind::Strokes) {
    for (const pc::Stroke& stroke : input.strokes)
      if (stroke.kind != pc::Stroke::Kind::None) event.strokes.push_back(stroke);
    // Nothing is written for empty strokes, and a pending clock step stays pending.
    if (event.strokes.empty()) return true;
  }
  haltWritten_ = haltWritten_ || input.kind == Kind::Halt;
  // Must come before EventLine, as it changes lastCall_.
  std::string time = TimeFor(input.call);
  std::string line = EventLine(event, lastCall_);
  lastCall_ = input.call;
  // Drops the line's own call count: "3 +5000" and "0 A" join as "3 +5000 A".
  if (!time.empty()) line = time + line.substr(line.find(' '));
  Write(line, true);
  return true;
}

void Writer::Ended(int exitCode, bool halted, std::uint64_t calls) {
  TimeFor(std::nullopt);
  // The halt has its line already, so only waiting clock steps are written.
  if (halted && haltWritten_) {
    Write({}, true);
    return;
  }
  Event end;
  end.kind = halted ? Event::Kind::Halt : Event::Kind::End;
  end.call = calls;
  end.code = exitCode;
  const std::string line = EventLine(end, lastCall_);
  lastCall_ = calls;
  Write(line, true);
}

void Writer::Write(const std::string& line, bool sync) {
  waiting_ += line;
  // With sync the sink is called even for empty text, so that earlier unsynced pieces get synced.
  // After one failure nothing more is sent, and waiting text is dropped.
  if (!failed_ && (!waiting_.empty() || sync)) {
    failed_ = !sink_(waiting_, sync);
    if (!failed_) written_ += waiting_.size();
  }
  waiting_.clear();
}

}  // namespace record
