// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The boundary between the virtual PC and whatever shows it: everything a
// host needs, and nothing of the machine's inside.
//
// A host implements Host (the machine calls it to sound and to show, and
// in a blocking run to wait) and draws from the machine's Snapshot. A host
// that shows the machine to a person in real time derives from
// hosts::pacing::RealTimeHost (hosts/pacing/pacer.h), which runs the
// program in steps (the page's, blocking, with Run) and answers every call
// below, and leaves the host its clock, its event wait, its drawing, its
// speaker, and its set-up and end (Open, Close). A program puts a host and
// the game together through the launch unit (programs/launch/game.h), which
// sets the clock from the local time of day and runs the program so that a
// halt ends it with BreakExitCode:
//
//   MyHost host;  // final : public hosts::pacing::RealTimeHost
//   launch::Session session(host, pc::Adapter::Colour, launch::GameOptionsOf(args), launch::LocalTimeOfDayMs());
//   if (!host.Start(session.Machine())) return 2;
//   const launch::Ended end = session.Run(VelnMain, [&](pc::Machine& m, const auto& p) { return host.Run(m, p); });
//   host.Finish(session.Machine(), {end.exitCode, end.report});
//   return end.exitCode;
//
// The host hands what its keyboard gives to the machine as strokes, one
// batch for each look at its events (RealTimeHost::HandOver, which also
// tells the run's observers).
//
// The program runs in steps on a fiber of the machine's own, the host
// owning the loop (a frontend calls it once a frame):
//
//   machine.Start(VelnMain);
//   for (;;) {  // each frame
//     machine.Deliver(strokes);
//     const pc::Step step = machine.RunUntil(frameEndNs);
//     if (step.kind == pc::Step::Kind::Key) machine.CatchUp(frameEndNs);
//     if (step.kind == pc::Step::Kind::Ended) break;
//   }
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>

#include "pc/events.h"
#include "pc/snapshot.h"
#include "pc/types.h"

namespace pc {

struct MachineConfig {
  std::uint8_t videoMode = 3;     // 80x25 colour text; 7 monochrome
  std::uint8_t equipment = 0x20;  // bits 4-5: 10 colour, 11 monochrome
  std::size_t heapBytes = 64 * 1024;
  std::uint64_t timeOfDayStartMs = 12 * 3600 * 1000;  // clock reading at power-on
  bool recordEvents = false;                          // keep the event log (tests read it)
  bool logPortReads = false;                          // with the log: every 0x3DA read too
};

enum class Adapter : std::uint8_t { Colour, Monochrome };

// The configuration players run: the adapter the host shows (mode 3 and
// equipment 0x20 for colour, mode 7 and 0x30 for monochrome) and no event log.
MachineConfig ShippedConfig(Adapter adapter = Adapter::Colour);

// What a host's keyboard gives the machine. Every host hands its strokes to
// Machine::Deliver, which is the only way keys and breaks come in.
struct Stroke {
  enum class Kind : std::uint8_t {
    None,   // nothing for the PC (a lone modifier, a key it does not have)
    Key,    // key: a key that types no text (a named key, a control code, Ctrl or Alt with a key)
    Text,   // key: a printable character typed, and the scan code of the key that typed it
    Break,  // Ctrl-Break
  };
  Kind kind = Kind::None;
  Key key;
  static constexpr Stroke Of(Key key) { return {Kind::Key, key}; }
  static constexpr Stroke Break() { return {Kind::Break, {}}; }
  friend bool operator==(const Stroke&, const Stroke&) = default;
};

// Where a step of the program (Machine::RunUntil) left it.
struct Step {
  enum class Kind : std::uint8_t {
    Time,   // it waits until untilNs: a delay, or a busy program whose clock passed the step's end
    Key,    // it waits for a key or a break
    Ended,  // it has ended, or was stopped; exitCode
  };
  Kind kind = Kind::Time;
  std::uint64_t untilNs = 0;
  int exitCode = 0;
  // Time: the program does not wait but runs on (untilNs is where its clock
  // stands); a real-time host lets a sync period pass before the next step.
  bool busy = false;
  friend bool operator==(const Step&, const Step&) = default;
};

class Machine;
class Recorder;  // pc/recorder.h

// The program a blocking run calls: a function, or any callable that
// outlives the run, called where it lies. Not a std::function: its copies
// and type erasure cost the page's module more than all of this.
class ProgramRef {
 public:
  template <class F>
  requires(std::is_invocable_v<F&> && !std::is_same_v<std::remove_cvref_t<F>, ProgramRef>)
      ProgramRef(F&& callable) {  // NOLINT(google-explicit-constructor, bugprone-forwarding-reference-overload)
    using Callable = std::remove_reference_t<F>;
    if constexpr (std::is_function_v<Callable>) {
      function_ = callable;
    } else {
      object_ = const_cast<void*>(static_cast<const void*>(&callable));
      call_ = [](void* object) { (*static_cast<Callable*>(object))(); };
    }
  }
  void operator()() const {
    if (function_ != nullptr) {
      function_();
    } else {
      call_(object_);
    }
  }

 private:
  void (*function_)() = nullptr;
  void* object_ = nullptr;
  void (*call_)(void* object) = nullptr;
};

// What every host implements: the machine calls these while the program runs.
class Host {
 public:
  virtual ~Host() = default;
  // The clock has been set forward to untilNs by a delay; return when that
  // moment has come. Keys arriving meanwhile go into the keyboard buffer.
  virtual void WaitUntil(Machine& machine, std::uint64_t untilNs) = 0;
  // A key test found no key: a short chance to deliver some. A program
  // that does nothing but test is waiting for a key.
  virtual void KeyTestFoundNothing(Machine& machine) = 0;
  // The program needs a key and none is pending: return once one is (or a
  // break is requested). May Halt the machine.
  virtual void WaitForKey(Machine& machine) = 0;
  // The machine's sync point: a program that runs without waiting (a busy
  // loop) hands over about every 16 ms of machine time, to be kept to real
  // time and shown.
  virtual void SyncPoint(Machine& machine) = 0;
  virtual void Bell(Machine& machine) = 0;
  virtual void Speaker(Machine& machine, unsigned hz) = 0;  // 0 turns it off
  // The program has ended with exitCode; last chance to show the screen.
  virtual void ProgramEnded(Machine& machine, int exitCode) = 0;
};

// What a host may do to the machine. The machine's state stays inside.
class Machine {
 public:
  Machine(Host& host, const MachineConfig& config);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Runs entry as the machine's program and ends it as a PC program ends:
  // the exit chain, then the platform's own report of an error place left
  // set. Returns the exit code. The page's way to run it (its stack is
  // kept aside while it waits, by the browser or by Asyncify), and the
  // headless hosts'; a real-time host runs it in steps.
  int Run(ProgramRef entry);

  // --- in steps ---
  // The program runs on a fiber of its own, a step at a time. Its waits do
  // not call the host's WaitUntil, KeyTestFoundNothing, WaitForKey or
  // SyncPoint: the machine keeps them itself, a delay by its clock and a
  // key wait until a key is delivered. The sounds and the end still call
  // the host, from the program's fiber. Not in the Emscripten build, whose
  // page runs the program with Run. One machine's program runs at a time.
  void Start(std::function<void()> entry);
  // Runs the program until its clock reaches ns, or it waits for a key, or
  // it ends, and says which (untilNs: where a key wait or the end left the
  // clock). While it waits for a key the clock stands still; a host that
  // keeps to real time moves it on with CatchUp, as time passes while a
  // player thinks. A program that does nothing but test for a key waits
  // for one. A busy program (one that runs without waiting) passes a sync
  // point every 16 ms of its clock, a host call as in Run; the inputs
  // handed over while it stands between two host calls take effect at the
  // next, as they would have come in it. Something other than the
  // program's end that leaves the program (an internal error) is thrown
  // here, once the fiber has ended.
  Step RunUntil(std::uint64_t ns);
  // Stops a program between steps as Halt does from inside a host call: it
  // ends where it stands (a busy one at its next host call), no exit
  // handler runs, and its fiber is unwound before this returns. The
  // recorder hears of it as of a halt. Destroying the machine stops it too.
  void Stop();
  // The next step pauses the program at host call call (HostCalls()), as it
  // returns, and runs it on to there through key waits: each key wait on
  // the way still ends a step once. For a host that hands over inputs at
  // their points of the run (a record played); none: no such pause.
  void PauseAtCall(std::optional<std::uint64_t> call);

  // --- keyboard ---
  // A key or text goes into the keyboard buffer; beyond KeyBufferCapacity
  // waiting keys, more are dropped, as by a full buffer. A break is
  // Ctrl-Break: the program acts on it when it next checks.
  //
  // The buffer takes a whole paste, and text typed faster than any hand;
  // but a key held down, or a paste, on a program slow to take keys (each
  // refused one beeps for 200 ms) would pile up without end. The PC's own
  // buffer held PcBufferKeys and dropped what came while it was full, so
  // neither left more behind. A run of one key that goes on from an
  // earlier batch is a key held down, however many repeats each batch
  // brings: it is dropped while PcBufferKeys of it wait at the buffer's
  // end. Text that comes faster than a hand types, two characters or more
  // to a batch or in one instant of the machine's clock (as during one of
  // the program's delays), is pasted: when the program sounds a tone while
  // such text waits, as it does refusing a key, what waits of it is cut to
  // PcBufferKeys. A host hands over what came in one read, or one look at
  // its events, as one batch.
  static constexpr std::size_t KeyBufferCapacity = 4096;
  static constexpr std::size_t PcBufferKeys = 15;
  void Deliver(const Stroke& stroke);  // a batch of its own
  void Deliver(std::span<const Stroke> strokes);
  std::size_t PendingKeys() const;
  void RequestBreak();  // the host's own Ctrl-Break, such as when its input has ended
  bool BreakPending() const;
  // Someone outside the program asks it to end (a window's close button, a
  // signal): a Ctrl-Break. A program that has not ended after
  // EndRequestsBeforeHalt of them is stopped as it stands, as Halt does,
  // once the host call they came in returns.
  static constexpr int EndRequestsBeforeHalt = 3;
  void RequestEnd();

  // The host's output failed; the program ends with exitCode when it next writes.
  void ReportOutputFailure(int exitCode);
  // Stops the machine as it stands, from inside a host call: no exit
  // handler runs, and Run returns.
  [[noreturn]] void Halt();
  bool Halted() const;  // the host, or too many requests to end, stopped it

  // The displayed screen, cursor and video mode.
  ScreenSnapshot Snapshot() const;

  // --- clock and sound ---
  // Machine time starts at 0 at power-on; a host maps it to its own time.
  std::uint64_t NowNs() const;
  void CatchUp(std::uint64_t ns);  // the host's real time moved the clock on to ns
  // The bell: the PC's beep of 896 Hz (the timer divided by 1331) for
  // BellToneMs, and the program goes on after BellMs, so that two bells in
  // a row are heard as two.
  static constexpr unsigned BellHz = 896;
  static constexpr std::uint64_t BellToneMs = 200;
  static constexpr std::uint64_t BellMs = 250;

  // What the machine did, when the configuration records events.
  const EventLog& Events() const;

  // --- the run's inputs (pc/recorder.h) ---
  // recorder is told every input from now on (nullptr: none is).
  void SetRecorder(Recorder* recorder);
  // The host calls that have returned so far: the point of the run.
  std::uint64_t HostCalls() const;

  struct State;  // pc/machine.h

 private:
  friend State& Internals(Machine& machine);
  std::unique_ptr<State> state_;
};

}  // namespace pc
