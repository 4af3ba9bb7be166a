// The boundary between the virtual PC and whatever shows it: everything a
// host needs, and nothing of the machine's inside.
//
// A host implements Host (the machine calls it to wait, to sound and to
// show), builds a Machine with a MachineConfig, runs the program on it and
// draws from its Snapshot:
//
//   class MyHost final : public pc::Host { ... };
//   MyHost host;
//   pc::Machine machine(host, pc::ShippedConfig());
//   const int exitCode = machine.Run(VelnMain);
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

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

// The configuration players run: the colour adapter and no event log.
MachineConfig ShippedConfig();

class Machine;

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
  virtual void CursorShapeChanged(Machine& machine) { (void)machine; }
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
  // set. Returns the exit code.
  int Run(const std::function<void()>& entry);

  // --- keyboard ---
  // Beyond KeyBufferCapacity waiting keys, more are dropped, as by a full
  // keyboard buffer.
  static constexpr std::size_t KeyBufferCapacity = 4096;
  void PushKey(Key key);
  std::size_t PendingKeys() const;
  void RequestBreak();  // Ctrl-Break: the program acts on it when it next checks
  bool BreakPending() const;

  // The host's output failed; the program ends with exitCode when it next writes.
  void ReportOutputFailure(int exitCode);
  // Stops the machine as it stands, from inside a host call: no exit
  // handler runs, and Run returns.
  [[noreturn]] void Halt();
  bool Halted() const;

  // The displayed screen, cursor and video mode.
  ScreenSnapshot Snapshot() const;

  // --- clock and sound ---
  // Machine time starts at 0 at power-on; a host maps it to its own time.
  std::uint64_t NowNs() const;
  void CatchUp(std::uint64_t ns);  // the host's real time moved the clock on to ns
  unsigned SpeakerHz() const;      // 0 while the speaker is off
  static constexpr std::uint64_t BellMs = 250;

  // What the machine did, when the configuration records events.
  const EventLog& Events() const;

  struct State;  // pc/machine.h

 private:
  friend State& Internals(Machine& machine);
  std::unique_ptr<State> state_;
};

}  // namespace pc
