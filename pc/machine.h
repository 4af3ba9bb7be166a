// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The virtual PC's inside: the machine state the game runs on.
//
// One machine holds what a DOS-era PC gave a text-mode program: two text
// screen segments, the video mode and cursor, the BIOS equipment byte, the
// CRT status port with the colour adapter's timing, the interrupt flag, the
// keyboard buffer, the speaker, a clock, a small heap and the exit-handler
// slot. Hosts see only pc/host.h; the game reaches this state only through
// the functions in pc/pc.h. Tests of the machine itself may include this.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "pc/events.h"
#include "pc/fiber.h"
#include "pc/host.h"
#include "pc/recorder.h"
#include "pc/types.h"

namespace pc {

struct Machine::State {
  State(Machine& owner, Host& host, const MachineConfig& config);

  // --- screen memory and video ---
  std::uint8_t* Segment(std::uint16_t segment);  // 4000 bytes, or nullptr
  const std::uint8_t* Segment(std::uint16_t segment) const;
  std::uint16_t DisplayedSegment() const;  // 0xB000 in mode 7, 0xB800 otherwise
  bool CursorVisible() const { return (cursorStart & 0x20) == 0; }
  void SetCursorShape(std::uint8_t start, std::uint8_t end);
  void StoreWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t word);
  void MoveToScreen(std::uint16_t segment, std::uint16_t offset, const std::uint8_t* from, std::size_t bytes);
  void MoveFromScreen(std::uint16_t segment, std::uint8_t* to, std::size_t bytes);
  ScreenSnapshot Snapshot() const;

  // --- BIOS data area, ports and interrupts ---
  std::uint8_t PeekByte(std::uint16_t segment, std::uint16_t offset) const;
  std::uint8_t ReadPort(std::uint16_t port);
  void SetInterrupts(bool enabled);
  // The retrace the clock stands in (-1 while the picture is drawn): the
  // horizontal retrace of visible line L of frame f is f * 200 + L, and the
  // vertical retrace joins that of line 199.
  std::int64_t CurrentRetrace() const;
  std::uint8_t CrtStatus() const;

  // --- keyboard ---
  bool KeyPending() const { return !keys.empty(); }
  void DeliverBatch(std::span<const Stroke> strokes);
  void DeliverKey(Key key, bool pasted);  // a held key's repeats stop at PcBufferKeys
  void PushKey(Key key, bool pasted = false);
  void RefuseBacklog();  // the program sounds a refusal: pasted text waiting is cut
  void RequestEnd();
  void WaitForKey();  // returns once a key, or a break, is pending
  Key TakeKey();      // the oldest pending key; one must be pending
  void PollKeys();    // lets the host deliver keys; a key test found none

  // --- clock, speaker and bell ---
  void WaitMilliseconds(std::uint64_t ms);
  void CatchUp(std::uint64_t ns);
  std::uint64_t TimeOfDayMs() const;
  void SpeakerOn(unsigned hz);
  void SpeakerOff();
  void Bell();  // sounds the console bell and returns when it has ended

  // --- heap ---
  // Returns the block's address (an offset into the heap); a block that does
  // not fit is run-time error 203.
  std::size_t HeapAllocate(std::size_t bytes);
  void HeapRelease(std::size_t mark);
  std::uint8_t* HeapBlock(std::size_t address) { return heap.data() + address; }

  // --- ending the program ---
  [[noreturn]] void Terminate(int code);
  [[noreturn]] void RunTimeError(int code, const char* place);
  [[noreturn]] void Halt();
  // Every host call returns through this: requests to end that came
  // meanwhile may stop the machine here, where no host code is left to run.
  void AfterHostCall();
  // Tells the recorder of an input at this point of the run; whether it
  // reaches the machine. toNs: where a catch-up moves the clock to.
  // Kept out of line: seven inputs share it, and the page's module stays small.
  [[gnu::noinline]] bool Tell(Input::Kind kind, std::span<const Stroke> strokes = {}, std::uint64_t toNs = 0,
                              int code = 0);
  int Run(ProgramRef entry);

  // --- in steps ---
  void Start(std::function<void()> entry);
  Step RunUntil(std::uint64_t ns);
  void Stop();
#ifdef __EMSCRIPTEN__
  static void PauseAtCall(std::optional<std::uint64_t>) {}
  static constexpr bool Stepped() { return false; }  // the page runs the program with Run alone
  static constexpr bool Defer(Input::Kind, std::span<const Stroke> = {}, std::uint64_t = 0, int = 0) { return false; }
#else
  void PauseAtCall(std::optional<std::uint64_t> call) { pauseAtCall = call; }
  bool Stepped() const { return fiber != nullptr; }
  // An input handed over while the program stands between two host calls
  // (a busy one's step ended) is kept for the next; whether it was.
  bool Defer(Input::Kind kind, std::span<const Stroke> strokes = {}, std::uint64_t toNs = 0, int code = 0);
  void TellEnded();  // the recorder hears of the run's end, once
#endif

  void Record(const Event& event) {
    if (config.recordEvents) log.Add(event);
  }

  Machine& owner;
  Host& host;
  MachineConfig config;

  std::uint8_t videoMode = 3;
  std::uint8_t cursorColumn = 0;  // 0-based hardware cursor
  std::uint8_t cursorRow = 0;
  std::uint8_t cursorStart = 6;  // scan lines; bit 5 of the start hides it
  std::uint8_t cursorEnd = 7;
  bool interruptsEnabled = true;
  bool breakRequested = false;  // Ctrl-Break seen, not yet acted on
  int endRequests = 0;          // from outside the program, over the whole run
  bool haltDue = false;         // too many of them: halt when the host call returns
  ExitProc exitHandler = nullptr;
  int exitCode = 0;
  const char* errorPlace = nullptr;  // where a run-time error happened
  bool ending = false;               // the exit chain is running
  bool halted = false;
  int outputFailure = 0;  // set by the host; the console ends the program with it
  EventLog log;
  Recorder* recorder = nullptr;
  std::uint64_t hostCalls = 0;     // host calls returned: the point of the run
  bool programEnded = false;       // the program is over; its host shows the end
  mutable bool clockRead = false;  // the program read the clock since the last catch-up told

  std::array<std::uint8_t, ScreenBytes> mono{};
  std::array<std::uint8_t, ScreenBytes> colour{};
  std::array<std::uint8_t, 256> biosData{};
  struct WaitingKey {
    Key key;
    bool pasted = false;  // text that came faster than a hand types
  };
  // At most KeyBufferCapacity of three bytes, taken from the front: moving
  // the rest costs less than a deque's code does in the page.
  std::vector<WaitingKey> keys;
  std::optional<Key> lastKey;               // the last key delivered,
  std::size_t keyRun = 0;                   // how many of it came in a row,
  bool runInBatch = false;                  // and whether that run began in the batch still going on
  std::optional<std::uint64_t> lastTextNs;  // when the last text key came
  std::uint64_t nowNs = 0;
  std::uint64_t lastBusySyncNs = 0;
  std::vector<std::uint8_t> heap;
  std::size_t heapTop = 0;

  // What the program's fiber waits for while the host runs. Busy: between
  // two host calls, its clock past the step's end; Sync: the same at a sync
  // point; Call: at the host call the host asked for.
  enum class Pause : std::uint8_t { Time, Key, Busy, Sync, Call };
  std::unique_ptr<Fiber> fiber;  // the program's, when it runs in steps
  std::uint64_t stepEndNs = 0;   // the moment the running step goes to
  Pause pause = Pause::Time;
  std::uint64_t pauseUntilNs = 0;
  std::uint64_t lastKeyTestNs = ~std::uint64_t{0};  // the clock at the last key test that found nothing
  bool fiberEnded = false;
  std::exception_ptr failure;  // what left the program other than its end
#ifndef __EMSCRIPTEN__
  std::optional<std::uint64_t> pauseAtCall;
  struct Held {
    Input::Kind kind;
    std::vector<Stroke> strokes;
    std::uint64_t toNs = 0;
    int code = 0;
  };
  std::vector<Held> deferred;  // inputs for the next host call
  bool endTold = false;
#endif

 private:
  // From the program's fiber: back to the host until it resumes the program.
  void PauseFor(Pause what, std::uint64_t untilNs = 0);
  bool MayResume() const;
  // The program's fiber runs for as long as the step allows; onward: once even if it waits.
  void ResumeWhileDue(bool onward = false);
  void Wait(std::uint64_t ms);
  int RunProgram(ProgramRef entry);
  void PlatformReport();
  void TeletypeWrite(char c);
};

// The inside of a machine, for the facade and for tests of the machine.
Machine::State& Internals(Machine& machine);
// The inside of the machine whose program is running.
Machine::State& Current();

}  // namespace pc
