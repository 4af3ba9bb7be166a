// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// A run's record written as the run goes: a pc::Recorder that keeps the
// machine's inputs in a file, each stroke on disk (written and synced)
// before the machine takes it, so that a crash or a kill loses at most the
// stroke being written, and what the file holds always replays.
//
//   record::Writer writer(fd, run);   // run: the configuration; writes the header
//   machine.SetRecorder(&writer);
//   machine.Run(VelnMain);            // the end is written as the run ends
//
// A host without files (the page) hands the text to a sink of its own.
#pragma once

#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "pc/recorder.h"
#include "record/format.h"

namespace record {

class Writer final : public pc::Recorder {
 public:
  // A new record on fd (opened for writing, empty), its header written now.
  Writer(int fd, const Run& run);
  // A record that goes on: fd is open for appending to a record whose last
  // input came at host call lastCall.
  Writer(int fd, std::uint64_t lastCall);
  // Where the text goes instead of a file: each piece in order, sync when
  // it must be kept safe before the machine goes on; false if it was not
  // kept. A small callable, copied into the writer: what it refers to must
  // outlive the writer. Not a std::function, whose type erasure costs the
  // page's module more than all of the writer's own code.
  class Sink {
   public:
    template <class F>
    requires(std::is_invocable_r_v<bool, const F&, std::string_view, bool>&& std::is_trivially_copyable_v<F> &&
             sizeof(F) <= sizeof(void*) * 2 && alignof(F) <= alignof(void*))
        Sink(const F& sink)  // NOLINT(google-explicit-constructor)
        : write_([](const void* stored, std::string_view text, bool sync) {
            return (*static_cast<const F*>(stored))(text, sync);
          }) {
      ::new (static_cast<void*>(stored_)) F(sink);
    }
    bool operator()(std::string_view text, bool sync) const { return write_(stored_, text, sync); }

   private:
    alignas(void*) unsigned char stored_[sizeof(void*) * 2];
    bool (*write_)(const void* stored, std::string_view text, bool sync);
  };
  Writer(Sink sink, const Run& run);
  Writer(Sink sink, std::uint64_t lastCall);

  bool Took(const pc::Input& input) override;
  void Ended(int exitCode, bool halted, std::uint64_t calls) override;

  // Bytes written so far, and whether every write went through.
  std::uint64_t BytesWritten() const { return written_; }
  bool Failed() const { return failed_; }

 private:
  // Writes what waits and line, and syncs when asked.
  void Write(const std::string& line, bool sync);
  // Writes the pending step of the clock as a line of its own, or returns
  // it as the start of the line of call's strokes when it came in call.
  std::string TimeFor(std::optional<std::uint64_t> call);

  Sink sink_;
  std::uint64_t lastCall_ = 0;     // the call of the last line
  std::string waiting_;            // lines not yet written: steps of the clock between strokes
  std::optional<pc::Input> time_;  // the clock's step in the call going on, not yet a line
  std::uint64_t written_ = 0;
  bool failed_ = false;
  bool haltWritten_ = false;
};

}  // namespace record
