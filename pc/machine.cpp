// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "pc/machine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "pc/unwind.h"

namespace pc {

namespace {

// The colour adapter's 80x25 timing: a character clock of 14.31818 MHz / 8,
// 114 character clocks a line of which the last 34 are retrace, 262 lines a
// frame of which 200 are visible and 224..239 are vertical sync.
constexpr std::uint64_t MasterClockHz = 14'318'180;
constexpr std::uint64_t CharClocksPerLine = 114;
constexpr std::uint64_t VisibleCharClocks = 80;
constexpr std::uint64_t LinesPerFrame = 262;
constexpr std::uint64_t VisibleLines = 200;
constexpr std::uint64_t VsyncFirst = 224;
constexpr std::uint64_t VsyncLast = 239;

// One port read costs about as long as an IN instruction in a wait loop.
constexpr std::uint64_t PortReadNs = 1'000;
// How often a busy loop hands control to the host.
constexpr std::uint64_t BusySyncNs = 16'000'000;

std::uint64_t CharClock(std::uint64_t ns) {
  // In whole periods of 8 s first, so that the product never overflows.
  constexpr std::uint64_t PeriodNs = 8'000'000'000ULL;
  return ns / PeriodNs * MasterClockHz + ns % PeriodNs * MasterClockHz / PeriodNs;
}

// The machine whose program is running; Run sets it.
Machine::State* running = nullptr;

}  // namespace

// Only the monochrome adapter departs from the defaults of MachineConfig. Mode and equipment byte
// change together, so that a program asking for either finds the same adapter.
MachineConfig ShippedConfig(Adapter adapter) {
  MachineConfig config;
  if (adapter == Adapter::Monochrome) {
    config.videoMode = MonochromeMode;
    config.equipment = 0x30;
  }
  return config;
}

// Has a machine to return only while Run is active; before and after the outermost Run the pointer
// is null.
Machine::State& Current() { return *running; }
Machine::State& Internals(Machine& machine) { return *machine.state_; }

// --- the host's side ---

Machine::Machine(Host& host, const MachineConfig& config) : state_(std::make_unique<State>(*this, host, config)) {}
// A program still running is stopped; an internal error as it unwinds has
// nobody left to tell, nor has an input kept for its next host call.
Machine::~Machine() {
#ifndef __EMSCRIPTEN__
  state_->recorder = nullptr;
  state_->deferred.clear();
#endif
  state_->Stop();
}

int Machine::Run(ProgramRef entry) {
  const int code = state_->Run(entry);
  if (state_->recorder != nullptr) state_->recorder->Ended(code, state_->halted, state_->hostCalls);
  return code;
}
void Machine::Start(std::function<void()> entry) { state_->Start(std::move(entry)); }
Step Machine::RunUntil(std::uint64_t ns) { return state_->RunUntil(ns); }
void Machine::Stop() {
#ifndef __EMSCRIPTEN__
  if (state_->Stepped() && !state_->fiberEnded) {
    // What was kept for the next host call never comes: the program stops there.
    state_->deferred.clear();
    state_->Tell(Input::Kind::Halt);
  }
  state_->Stop();
  if (state_->failure) std::rethrow_exception(std::exchange(state_->failure, nullptr));
  if (state_->Stepped()) state_->TellEnded();
#endif
}
void Machine::PauseAtCall(std::optional<std::uint64_t> call) { state_->PauseAtCall(call); }
void Machine::Deliver(const Stroke& stroke) { Deliver(std::span<const Stroke>(&stroke, 1)); }
void Machine::Deliver(std::span<const Stroke> strokes) {
  if (state_->Defer(Input::Kind::Strokes, strokes)) return;
  if (state_->Tell(Input::Kind::Strokes, strokes)) state_->DeliverBatch(strokes);
}
std::size_t Machine::PendingKeys() const { return state_->keys.size(); }
void Machine::RequestBreak() {
  if (state_->Defer(Input::Kind::BreakRequest)) return;
  if (state_->Tell(Input::Kind::BreakRequest)) state_->breakRequested = true;
}
void Machine::RequestEnd() {
  if (state_->Defer(Input::Kind::EndRequest)) return;
  if (state_->Tell(Input::Kind::EndRequest)) state_->RequestEnd();
}
bool Machine::BreakPending() const { return state_->breakRequested; }
void Machine::ReportOutputFailure(int exitCode) {
  if (state_->Defer(Input::Kind::OutputFailure, {}, 0, exitCode)) return;
  if (state_->Tell(Input::Kind::OutputFailure, {}, 0, exitCode)) state_->outputFailure = exitCode;
}
void Machine::Halt() {
  state_->Tell(Input::Kind::Halt);
  state_->Halt();
}
bool Machine::Halted() const { return state_->halted; }
ScreenSnapshot Machine::Snapshot() const { return state_->Snapshot(); }
std::uint64_t Machine::NowNs() const { return state_->nowNs; }
void Machine::CatchUp(std::uint64_t ns) {
  if (state_->Defer(Input::Kind::CatchUp, {}, ns)) return;
  if (ns > state_->nowNs && !state_->Tell(Input::Kind::CatchUp, {}, ns)) return;
  state_->CatchUp(ns);
}
const EventLog& Machine::Events() const { return state_->log; }
void Machine::SetRecorder(Recorder* recorder) { state_->recorder = recorder; }
std::uint64_t Machine::HostCalls() const { return state_->hostCalls; }

// --- the inside ---

Machine::State::State(Machine& machine, Host& itsHost, const MachineConfig& configured)
    : owner(machine), host(itsHost), config(configured), videoMode(configured.videoMode), heap(configured.heapBytes) {
  // PeekByte serves this array as segment 0x0040, so the program finds the equipment byte at
  // 0040:0010.
  biosData[0x10] = configured.equipment;
  if (videoMode == MonochromeMode) {
    cursorStart = 12;
    cursorEnd = 13;
  }
  // A freshly booted text screen: blanks in light grey on black.
  for (std::size_t i = 0; i < ScreenBytes; i += 2) {
    mono[i] = colour[i] = ' ';
    mono[i + 1] = colour[i + 1] = 0x07;
  }
}

std::uint8_t* Machine::State::Segment(std::uint16_t segment) {
  if (segment == MonoSegment) return mono.data();
  if (segment == ColourSegment) return colour.data();
  return nullptr;
}

// The cast only shares the lookup; the other overload changes nothing, and the result is const
// again.
const std::uint8_t* Machine::State::Segment(std::uint16_t segment) const {
  return const_cast<State*>(this)->Segment(segment);
}

std::uint16_t Machine::State::DisplayedSegment() const {
  return videoMode == MonochromeMode ? MonoSegment : ColourSegment;
}

ScreenSnapshot Machine::State::Snapshot() const {
  ScreenSnapshot shot;
  const std::uint8_t* cells = Segment(DisplayedSegment());
  std::copy_n(cells, ScreenBytes, shot.cells.begin());
  shot.cursorColumn = cursorColumn;
  shot.cursorRow = cursorRow;
  shot.cursorStart = cursorStart;
  shot.cursorEnd = cursorEnd;
  // The program may put the cursor at any byte value, so the position is checked here as well as
  // the shape's hide bit.
  shot.cursorVisible = CursorVisible() && cursorColumn < ScreenColumns && cursorRow < ScreenRows;
  shot.videoMode = videoMode;
  return shot;
}

void Machine::State::SetCursorShape(std::uint8_t start, std::uint8_t end) {
  cursorStart = start;
  cursorEnd = end;
  Record({EventKind::CursorShape, nowNs, static_cast<std::uint32_t>(start * 256 + end)});
}

void Machine::State::StoreWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t word) {
  std::uint8_t* memory = Segment(segment);
  // A word needs two bytes, so 3998 is the last offset accepted. Anything else is dropped without
  // an event.
  if (memory == nullptr || offset > ScreenBytes - 2) return;
  // Low byte first, as on the PC: 0x0741 stores the character 0x41 and then the attribute 0x07.
  memory[offset] = static_cast<std::uint8_t>(word & 0xFF);
  memory[offset + 1] = static_cast<std::uint8_t>(word >> 8);
  Record({EventKind::Store, nowNs, word, segment, offset, CurrentRetrace()});
}

void Machine::State::MoveToScreen(std::uint16_t segment, std::uint16_t offset, const std::uint8_t* from,
                                  std::size_t bytes) {
  std::uint8_t* memory = Segment(segment);
  if (memory == nullptr || offset >= ScreenBytes) return;
  // Clipped at the end of the segment: 20 bytes to offset 3990 copy 10. The event still records
  // the 20 asked for.
  std::memcpy(memory + offset, from, std::min(bytes, ScreenBytes - offset));
  Record({EventKind::MoveToScreen, nowNs, static_cast<std::uint32_t>(bytes), segment, offset});
}

// Copies from offset 0. With an unknown segment the target keeps its old content, and past 4000
// bytes the rest of it is left as it was.
void Machine::State::MoveFromScreen(std::uint16_t segment, std::uint8_t* to, std::size_t bytes) {
  const std::uint8_t* memory = Segment(segment);
  if (memory == nullptr) return;
  std::memcpy(to, memory, bytes < ScreenBytes ? bytes : ScreenBytes);
  Record({EventKind::MoveFromScreen, nowNs, static_cast<std::uint32_t>(bytes), segment});
}

std::uint8_t Machine::State::PeekByte(std::uint16_t segment, std::uint16_t offset) const {
  if (segment == 0x0040 && offset < biosData.size()) return biosData[offset];
  const std::uint8_t* memory = Segment(segment);
  if (memory != nullptr && offset < ScreenBytes) return memory[offset];
  return 0;
}

std::uint8_t Machine::State::CrtStatus() const {
  const std::uint64_t clock = CharClock(nowNs);
  const std::uint64_t position = clock % CharClocksPerLine;
  const std::uint64_t line = (clock / CharClocksPerLine) % LinesPerFrame;
  std::uint8_t status = 0;
  if (position >= VisibleCharClocks || line >= VisibleLines) status |= 0x01;
  if (line >= VsyncFirst && line <= VsyncLast) status |= 0x08;
  return status;
}

std::int64_t Machine::State::CurrentRetrace() const {
  const std::uint64_t clock = CharClock(nowNs);
  const std::uint64_t position = clock % CharClocksPerLine;
  const std::uint64_t lines = clock / CharClocksPerLine;
  const std::uint64_t frame = lines / LinesPerFrame;
  const std::uint64_t line = lines % LinesPerFrame;
  if (line >= VisibleLines) return static_cast<std::int64_t>(frame * VisibleLines + VisibleLines - 1);
  if (position >= VisibleCharClocks) return static_cast<std::int64_t>(frame * VisibleLines + line);
  return -1;
}

std::uint8_t Machine::State::ReadPort(std::uint16_t port) {
  nowNs += PortReadNs;
  const std::uint8_t value = port == 0x3DA ? CrtStatus() : 0xFF;
  if (config.logPortReads) Record({EventKind::PortRead, nowNs, value, port});
  // A sync point is a host call in steps too: a run's points are the same however it runs.
  const bool sync = nowNs - lastBusySyncNs >= BusySyncNs;
  if (sync) lastBusySyncNs = nowNs;
  if (Stepped()) {
    // A busy program hands over once its clock passes the step's end; one
    // being stopped runs on to its next host call, where it halts.
    if (nowNs >= stepEndNs && !haltDue) PauseFor(sync ? Pause::Sync : Pause::Busy);
    if (sync) AfterHostCall();
  } else if (sync) {
    host.SyncPoint(owner);
    AfterHostCall();
  }
  return value;
}

void Machine::State::SetInterrupts(bool enabled) {
  interruptsEnabled = enabled;
  Record({EventKind::Interrupts, nowNs, enabled ? 1u : 0u});
}

void Machine::State::WaitForKey() {
  while (keys.empty() && !breakRequested) {
    if (Stepped()) {
      PauseFor(Pause::Key);
    } else {
      host.WaitForKey(owner);
    }
    AfterHostCall();
  }
}

void Machine::State::DeliverBatch(std::span<const Stroke> strokes) {
  // Two characters or more in one batch, or in one instant of the clock
  // (as during one delay of the program), came faster than a hand types.
  const auto texts =
      std::count_if(strokes.begin(), strokes.end(), [](const Stroke& s) { return s.kind == Stroke::Kind::Text; });
  for (const Stroke& stroke : strokes) {
    switch (stroke.kind) {
      case Stroke::Kind::None: break;
      case Stroke::Kind::Key: DeliverKey(stroke.key, false); break;
      case Stroke::Kind::Text:
        DeliverKey(stroke.key, texts > 1 || lastTextNs == nowNs);
        lastTextNs = nowNs;
        break;
      case Stroke::Kind::Break: breakRequested = true; break;
    }
  }
  runInBatch = false;
}

void Machine::State::DeliverKey(Key key, bool pasted) {
  if (lastKey != key) {
    lastKey = key;
    keyRun = 0;
    runInBatch = true;
  }
  // A run that goes on from an earlier batch is a key held down, however
  // many of its repeats each batch brings. The run is the buffer's end: as
  // many of it wait as the PC's buffer holds, at most.
  if (!runInBatch && std::min(keyRun, keys.size()) >= PcBufferKeys) return;
  PushKey(key, pasted);
  ++keyRun;
}

void Machine::State::PushKey(Key key, bool pasted) {
  if (keys.size() < KeyBufferCapacity) keys.push_back({key, pasted});
}

// The program sounds a tone while text pasted into it waits: it refuses
// what it is given, and each refusal costs it the tone. Of the pasted text
// still waiting, as much is kept as the PC's buffer held; keys typed one at
// a time, and keys without text (Enter, Esc), stay.
void Machine::State::RefuseBacklog() {
  std::size_t kept = 0;
  std::erase_if(keys, [&](const WaitingKey& waiting) {
    if (!waiting.pasted || waiting.key.ch < ' ') return false;
    return ++kept > PcBufferKeys;
  });
}

// Each request also acts as a break, giving the program the chance to end by itself. The halt is
// only marked here, since throwing at once would unwind through the host's own frames.
void Machine::State::RequestEnd() {
  breakRequested = true;
  if (++endRequests >= EndRequestsBeforeHalt) haltDue = true;
}

void Machine::State::AfterHostCall() {
#ifndef __EMSCRIPTEN__
  if (!deferred.empty()) {
    for (const Held& input : std::exchange(deferred, {})) {
      switch (input.kind) {
        case Input::Kind::Strokes: owner.Deliver(input.strokes); break;
        case Input::Kind::CatchUp: owner.CatchUp(input.toNs); break;
        case Input::Kind::BreakRequest: owner.RequestBreak(); break;
        case Input::Kind::EndRequest: owner.RequestEnd(); break;
        case Input::Kind::OutputFailure: owner.ReportOutputFailure(input.code); break;
        case Input::Kind::Halt: break;
      }
    }
  }
  if (Stepped() && pauseAtCall == hostCalls) PauseFor(Pause::Call);
#endif
  if (haltDue) Halt();
  ++hostCalls;
}

bool Machine::State::Tell(Input::Kind kind, std::span<const Stroke> strokes, std::uint64_t toNs, int code) {
  // What comes in once the program has ended changes nothing of the run.
  if (recorder == nullptr || programEnded) return true;
  const Input input{kind, hostCalls, strokes, nowNs, toNs, code, clockRead};
  if (kind == Input::Kind::CatchUp) clockRead = false;
  return recorder->Took(input);
}

Key Machine::State::TakeKey() {
  if (keys.empty()) return {};
  const Key key = keys.front().key;
  keys.erase(keys.begin());
  lastKeyTestNs = ~std::uint64_t{0};  // a program that takes keys is not only testing for one
  return key;
}

void Machine::State::PollKeys() {
  if (Stepped()) {
    // Nothing moved the clock since the last key test: the program does nothing but test.
    if (nowNs == lastKeyTestNs) PauseFor(Pause::Key);
    lastKeyTestNs = nowNs;
  } else {
    host.KeyTestFoundNothing(owner);
  }
  AfterHostCall();
}

void Machine::State::Wait(std::uint64_t ms) {
  nowNs += ms * 1'000'000;
  lastBusySyncNs = nowNs;
  if (Stepped()) {
    if (nowNs > stepEndNs) PauseFor(Pause::Time, nowNs);
  } else {
    host.WaitUntil(owner, nowNs);
  }
  AfterHostCall();
}

void Machine::State::WaitMilliseconds(std::uint64_t ms) {
  // Recorded before the clock moves, so the event carries the start of the delay.
  Record({EventKind::Delay, nowNs, static_cast<std::uint32_t>(ms)});
  Wait(ms);
}

void Machine::State::CatchUp(std::uint64_t ns) {
  // The clock never runs backwards; ReadPort's unsigned difference from the last sync relies on
  // that.
  if (ns > nowNs) nowNs = ns;
}

std::uint64_t Machine::State::TimeOfDayMs() const {
  clockRead = true;
  return (config.timeOfDayStartMs + nowNs / 1'000'000) % (24ULL * 3600 * 1000);
}

void Machine::State::SpeakerOn(unsigned hz) {
  if (hz != 0) RefuseBacklog();
  Record({EventKind::SpeakerOn, nowNs, hz});
  host.Speaker(owner, hz);
  AfterHostCall();
}

void Machine::State::SpeakerOff() {
  Record({EventKind::SpeakerOff, nowNs});
  // A frequency of 0 tells the host to be silent.
  host.Speaker(owner, 0);
  AfterHostCall();
}

void Machine::State::Bell() {
  Record({EventKind::Bell, nowNs});
  host.Bell(owner);
  AfterHostCall();
  Wait(BellMs);
}

std::size_t Machine::State::HeapAllocate(std::size_t bytes) {
  // Compared with the room left rather than by adding to heapTop, so a huge size cannot wrap
  // around and pass. An exact fit is allowed.
  if (bytes > heap.size() - heapTop) RunTimeError(203, "HeapAllocate");
  const std::size_t address = heapTop;
  heapTop += bytes;
  return address;
}

void Machine::State::HeapRelease(std::size_t mark) {
  // Frees every block from the mark upwards at once; a mark above the top is ignored. The bytes
  // keep their content.
  if (mark < heapTop) heapTop = mark;
}

void Machine::State::Terminate(int code) {
  exitCode = code;
  UnwindProgram(false);
}

void Machine::State::RunTimeError(int code, const char* place) {
  exitCode = code;
  errorPlace = place;
  UnwindProgram(false);
}

void Machine::State::Halt() {
  halted = true;
  UnwindProgram(true);
}

int Machine::State::Run(ProgramRef entry) {
  State* const outer = running;
  running = this;
  const int code = RunProgram(entry);
  running = outer;
  return code;
}

int Machine::State::RunProgram(ProgramRef entry) {
  if (RunUnwindable(entry) == Unwound::Halted) return exitCode;
  ending = true;
  while (exitHandler != nullptr) {
    const ExitProc handler = exitHandler;
    exitHandler = nullptr;
    if (RunUnwindable(handler) == Unwound::Halted) return exitCode;
  }
  if (errorPlace != nullptr) PlatformReport();
  programEnded = true;
  host.ProgramEnded(owner, exitCode);
  return exitCode;
}

// --- in steps ---

#ifdef __EMSCRIPTEN__

// The page has no fibers: it runs the program with Run, and none of this
// is linked into it.
void Machine::State::Start(std::function<void()>) { std::abort(); }
void Machine::State::PauseFor(Pause, std::uint64_t) { std::abort(); }
Step Machine::State::RunUntil(std::uint64_t) { return {Step::Kind::Ended, nowNs, exitCode}; }
void Machine::State::Stop() {}

#else

void Machine::State::Start(std::function<void()> entry) {
  fiber = std::make_unique<Fiber>([this, program = std::move(entry)] {
    try {
      exitCode = RunProgram(program);
    } catch (...) {
      failure = std::current_exception();
    }
    fiberEnded = true;
  });
  pause = Pause::Time;
  pauseUntilNs = nowNs;
}

void Machine::State::PauseFor(Pause what, std::uint64_t untilNs) {
  if (haltDue) Halt();
  pause = what;
  pauseUntilNs = untilNs;
  fiber->Yield();
  // The host may have stopped the program meanwhile; between two host calls
  // it halts at the next.
  if (haltDue && what != Pause::Busy) Halt();
}

bool Machine::State::Defer(Input::Kind kind, std::span<const Stroke> strokes, std::uint64_t toNs, int code) {
  if (!Stepped() || fiberEnded || fiber->Inside() || pause != Pause::Busy) return false;
  deferred.push_back({kind, {strokes.begin(), strokes.end()}, toNs, code});
  return true;
}

void Machine::State::TellEnded() {
  if (recorder == nullptr || endTold) return;
  endTold = true;
  recorder->Ended(exitCode, halted, hostCalls);
}

bool Machine::State::MayResume() const {
  if (haltDue) return true;
  switch (pause) {
    case Pause::Time: return pauseUntilNs <= stepEndNs;
    case Pause::Key: return !keys.empty() || breakRequested;
    case Pause::Busy:
    case Pause::Sync: return nowNs < stepEndNs;
    case Pause::Call: break;
  }
  return false;
}

Step Machine::State::RunUntil(std::uint64_t ns) {
  if (fiber == nullptr) return {Step::Kind::Ended, nowNs, exitCode};
  stepEndNs = ns;
  // A pause at the call asked for, and a key wait on the way to it, end a step once each.
  ResumeWhileDue(pause == Pause::Call || (pause == Pause::Key && pauseAtCall > hostCalls));
  if (fiberEnded) {
    if (failure) std::rethrow_exception(std::exchange(failure, nullptr));
    TellEnded();
    return {Step::Kind::Ended, nowNs, exitCode};
  }
  switch (pause) {
    case Pause::Key: return {Step::Kind::Key, nowNs, 0};
    case Pause::Time: return {Step::Kind::Time, pauseUntilNs, 0};
    case Pause::Call: return {Step::Kind::Time, nowNs, 0};
    case Pause::Busy:
    case Pause::Sync: break;
  }
  return {Step::Kind::Time, nowNs, 0, true};
}

void Machine::State::ResumeWhileDue(bool onward) {
  while (!fiberEnded && (std::exchange(onward, false) || MayResume())) {
    State* const outer = running;
    running = this;
    fiber->Resume();
    running = outer;
  }
}

// The program halts where it waits; what else left it stays in failure.
void Machine::State::Stop() {
  if (fiber == nullptr || fiberEnded) return;
  haltDue = true;
  ResumeWhileDue();
}

#endif

// The platform's own line for an error place that no exit handler cleared.
void Machine::State::PlatformReport() {
  // Line feed moves down without going to column 0, so the carriage return is needed too.
  const std::string line = "Runtime error " + std::to_string(exitCode) + " at " + errorPlace + ".\r\n";
  for (const char c : line) TeletypeWrite(c);
}

// BIOS teletype output at the hardware cursor of the displayed screen.
void Machine::State::TeletypeWrite(char c) {
  std::uint8_t* memory = Segment(DisplayedSegment());
  const auto cell = [&](int column, int row) { return memory + CellOffset(column, row); };
  if (c == '\r') {
    cursorColumn = 0;
  } else if (c == '\n') {
    ++cursorRow;
  } else {
    std::uint8_t* at = cell(cursorColumn, cursorRow);
    at[0] = static_cast<std::uint8_t>(c);
    // Keeps the colour already in the cell, except attribute 0, which would be black on black.
    if (at[1] == 0) at[1] = 0x07;
    if (++cursorColumn == ScreenColumns) {
      cursorColumn = 0;
      ++cursorRow;
    }
  }
  if (cursorRow == ScreenRows) {
    // Source and target overlap, hence memmove: the lower 24 rows, 3840 bytes, move up by 160, and
    // the last row is blanked.
    std::memmove(memory, memory + ScreenColumns * 2, (ScreenRows - 1) * ScreenColumns * 2);
    for (int column = 0; column < ScreenColumns; ++column) {
      cell(column, ScreenRows - 1)[0] = ' ';
      cell(column, ScreenRows - 1)[1] = 0x07;
    }
    cursorRow = ScreenRows - 1;
  }
}

}  // namespace pc
