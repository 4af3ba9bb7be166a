#include "pc/machine.h"

#include "pc/pc.h"

#include <algorithm>
#include <cstring>
#include <string>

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

// The machine whose program is running; Machine::Run sets it.
Machine* running = nullptr;

}  // namespace

Machine& Current() { return *running; }

Machine::Machine(Host& host, const MachineConfig& config)
    : videoMode(config.videoMode), host_(host), config_(config), heap_(config.heapBytes) {
  biosData_[0x10] = config.equipment;
  if (videoMode == 7) {
    cursorStart = 12;
    cursorEnd = 13;
  }
  // A freshly booted text screen: blanks in light grey on black.
  for (std::size_t i = 0; i < ScreenBytes; i += 2) {
    mono_[i] = colour_[i] = ' ';
    mono_[i + 1] = colour_[i + 1] = 0x07;
  }
}

std::uint8_t* Machine::Segment(std::uint16_t segment) {
  if (segment == MonoSegment) return mono_.data();
  if (segment == ColourSegment) return colour_.data();
  return nullptr;
}

const std::uint8_t* Machine::Segment(std::uint16_t segment) const {
  return const_cast<Machine*>(this)->Segment(segment);
}

std::uint16_t Machine::DisplayedSegment() const { return videoMode == 7 ? MonoSegment : ColourSegment; }

void Machine::SetCursorShape(std::uint8_t start, std::uint8_t end) {
  cursorStart = start;
  cursorEnd = end;
  log.Add({EventKind::CursorShape, nowNs_, static_cast<std::uint32_t>(start * 256 + end)});
  host_.CursorShapeChanged(*this);
}

void Machine::StoreWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t word) {
  std::uint8_t* memory = Segment(segment);
  if (memory == nullptr || offset > ScreenBytes - 2) return;
  memory[offset] = static_cast<std::uint8_t>(word & 0xFF);
  memory[offset + 1] = static_cast<std::uint8_t>(word >> 8);
  if (config_.logStores) log.Add({EventKind::Store, nowNs_, word, segment, offset, CurrentRetrace()});
}

void Machine::MoveToScreen(std::uint16_t segment, std::uint16_t offset, const std::uint8_t* from, std::size_t bytes) {
  std::uint8_t* memory = Segment(segment);
  if (memory == nullptr || offset >= ScreenBytes) return;
  std::memcpy(memory + offset, from, std::min(bytes, ScreenBytes - offset));
  if (config_.logStores) log.Add({EventKind::MoveToScreen, nowNs_, static_cast<std::uint32_t>(bytes), segment, offset});
}

void Machine::MoveFromScreen(std::uint16_t segment, std::uint8_t* to, std::size_t bytes) {
  const std::uint8_t* memory = Segment(segment);
  if (memory == nullptr) return;
  std::memcpy(to, memory, bytes < ScreenBytes ? bytes : ScreenBytes);
  if (config_.logStores) log.Add({EventKind::MoveFromScreen, nowNs_, static_cast<std::uint32_t>(bytes), segment});
}

std::uint8_t Machine::PeekByte(std::uint16_t segment, std::uint16_t offset) const {
  if (segment == 0x0040 && offset < biosData_.size()) return biosData_[offset];
  const std::uint8_t* memory = Segment(segment);
  if (memory != nullptr && offset < ScreenBytes) return memory[offset];
  return 0;
}

std::uint8_t Machine::CrtStatus() const {
  const std::uint64_t clock = CharClock(nowNs_);
  const std::uint64_t position = clock % CharClocksPerLine;
  const std::uint64_t line = (clock / CharClocksPerLine) % LinesPerFrame;
  std::uint8_t status = 0;
  if (position >= VisibleCharClocks || line >= VisibleLines) status |= 0x01;
  if (line >= VsyncFirst && line <= VsyncLast) status |= 0x08;
  return status;
}

std::int64_t Machine::CurrentRetrace() const {
  const std::uint64_t clock = CharClock(nowNs_);
  const std::uint64_t position = clock % CharClocksPerLine;
  const std::uint64_t lines = clock / CharClocksPerLine;
  const std::uint64_t frame = lines / LinesPerFrame;
  const std::uint64_t line = lines % LinesPerFrame;
  if (line >= VisibleLines) return static_cast<std::int64_t>(frame * VisibleLines + VisibleLines - 1);
  if (position >= VisibleCharClocks) return static_cast<std::int64_t>(frame * VisibleLines + line);
  return -1;
}

std::uint8_t Machine::ReadPort(std::uint16_t port) {
  nowNs_ += PortReadNs;
  const std::uint8_t value = port == 0x3DA ? CrtStatus() : 0xFF;
  if (config_.logPortReads) log.Add({EventKind::PortRead, nowNs_, value, port});
  if (nowNs_ - lastBusySyncNs_ >= BusySyncNs) {
    lastBusySyncNs_ = nowNs_;
    host_.Busy(*this);
  }
  return value;
}

void Machine::SetInterrupts(bool enabled) {
  interruptsEnabled = enabled;
  log.Add({EventKind::Interrupts, nowNs_, enabled ? 1u : 0u});
}

void Machine::WaitForKey() {
  while (keys_.empty() && !breakRequested) host_.WaitForKey(*this);
}

Key Machine::TakeKey() {
  if (keys_.empty()) return {};
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void Machine::PollKeys() { host_.Idle(*this); }

void Machine::Wait(std::uint64_t ms) {
  nowNs_ += ms * 1'000'000;
  lastBusySyncNs_ = nowNs_;
  host_.WaitUntil(*this, nowNs_);
}

void Machine::Delay(std::uint64_t ms) {
  log.Add({EventKind::Delay, nowNs_, static_cast<std::uint32_t>(ms)});
  Wait(ms);
}

void Machine::CatchUp(std::uint64_t ns) {
  if (ns > nowNs_) nowNs_ = ns;
}

std::uint64_t Machine::TimeOfDayMs() const {
  return (config_.timeOfDayStartMs + nowNs_ / 1'000'000) % (24ULL * 3600 * 1000);
}

void Machine::SpeakerOn(unsigned hz) {
  speakerHz = hz;
  log.Add({EventKind::SpeakerOn, nowNs_, hz});
  host_.Speaker(*this, hz);
}

void Machine::SpeakerOff() {
  speakerHz = 0;
  log.Add({EventKind::SpeakerOff, nowNs_});
  host_.Speaker(*this, 0);
}

void Machine::Bell() {
  log.Add({EventKind::Bell, nowNs_});
  host_.Bell(*this);
  Wait(BellMs);
}

std::size_t Machine::HeapAllocate(std::size_t bytes) {
  if (bytes > heap_.size() - heapTop_) RunTimeError(203, "HeapAllocate");
  const std::size_t address = heapTop_;
  heapTop_ += bytes;
  return address;
}

void Machine::HeapRelease(std::size_t mark) {
  if (mark < heapTop_) heapTop_ = mark;
}

void Machine::EndProgram(int code) {
  exitCode = code;
  throw ProgramUnwind{};
}

void Machine::RunTimeError(int code, const char* place) {
  exitCode = code;
  errorPlace = place;
  throw ProgramUnwind{};
}

void Machine::Halt() {
  halted = true;
  throw ProgramUnwind{true};
}

int Machine::Run(void (*entry)()) {
  Machine* const outer = running;
  running = this;
  const int code = RunProgram(entry);
  running = outer;
  return code;
}

int Machine::RunProgram(void (*entry)()) {
  try {
    entry();
  } catch (const ProgramUnwind& unwind) {
    if (unwind.halted) return exitCode;
  }
  ending = true;
  while (exitHandler != nullptr) {
    const ExitProc handler = exitHandler;
    exitHandler = nullptr;
    try {
      handler();
    } catch (const ProgramUnwind& unwind) {
      if (unwind.halted) return exitCode;
    }
  }
  if (errorPlace != nullptr) PlatformReport();
  host_.ProgramEnded(*this, exitCode);
  return exitCode;
}

// The platform's own line for an error place that no exit handler cleared.
void Machine::PlatformReport() {
  const std::string line = "Runtime error " + std::to_string(exitCode) + " at " + errorPlace + ".\r\n";
  for (const char c : line) TeletypeWrite(c);
}

// BIOS teletype output at the hardware cursor of the displayed screen.
void Machine::TeletypeWrite(char c) {
  std::uint8_t* memory = Segment(DisplayedSegment());
  const auto cell = [&](int column, int row) { return memory + (row * ScreenColumns + column) * 2; };
  if (c == '\r') {
    cursorColumn = 0;
  } else if (c == '\n') {
    ++cursorRow;
  } else {
    std::uint8_t* at = cell(cursorColumn, cursorRow);
    at[0] = static_cast<std::uint8_t>(c);
    if (at[1] == 0) at[1] = 0x07;
    if (++cursorColumn == ScreenColumns) {
      cursorColumn = 0;
      ++cursorRow;
    }
  }
  if (cursorRow == ScreenRows) {
    std::memmove(memory, memory + ScreenColumns * 2, (ScreenRows - 1) * ScreenColumns * 2);
    for (int column = 0; column < ScreenColumns; ++column) {
      cell(column, ScreenRows - 1)[0] = ' ';
      cell(column, ScreenRows - 1)[1] = 0x07;
    }
    cursorRow = ScreenRows - 1;
  }
}

}  // namespace pc
