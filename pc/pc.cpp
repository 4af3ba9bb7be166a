// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "pc/pc.h"

#include "pc/machine.h"

namespace pc {

// No state is kept here: each call asks Current() afresh for the machine whose program is running,
// so a program must be running.
std::uint8_t BiosVideoMode() { return Current().videoMode; }
void BiosSetCursorShape(std::uint8_t start, std::uint8_t end) { Current().SetCursorShape(start, end); }
// Column and row are stored as given, with no range check here, and the two getters below read
// them back.
void BiosSetCursorPosition(std::uint8_t column, std::uint8_t row) {
  Current().cursorColumn = column;
  Current().cursorRow = row;
}
std::uint8_t BiosCursorColumn() { return Current().cursorColumn; }
std::uint8_t BiosCursorRow() { return Current().cursorRow; }

std::uint8_t PeekByte(std::uint16_t segment, std::uint16_t offset) { return Current().PeekByte(segment, offset); }

// Null for a segment without screen memory; otherwise the last valid offset is 3999.
std::uint8_t* ScreenMemory(std::uint16_t segment) { return Current().Segment(segment); }
void StoreWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t word) {
  Current().StoreWord(segment, offset, word);
}
void MoveToScreen(std::uint16_t segment, std::uint16_t offset, const std::uint8_t* from, std::size_t bytes) {
  Current().MoveToScreen(segment, offset, from, bytes);
}
void MoveFromScreen(std::uint16_t segment, std::uint8_t* to, std::size_t bytes) {
  Current().MoveFromScreen(segment, to, bytes);
}

std::uint8_t ReadPort(std::uint16_t port) { return Current().ReadPort(port); }
void DisableInterrupts() { Current().SetInterrupts(false); }
void EnableInterrupts() { Current().SetInterrupts(true); }

// A key that comes in during the poll is reported by the next call, since the buffer isn't tested
// again after PollKeys.
bool KeyPending() {
  Machine::State& machine = Current();
  if (machine.KeyPending()) return true;
  machine.PollKeys();
  return false;
}
bool KeyWaiting() { return Current().KeyPending(); }
// A break can end the wait with the buffer still empty, so test KeyWaiting before calling TakeKey.
void WaitForKey() { Current().WaitForKey(); }
Key TakeKey() { return Current().TakeKey(); }
// Only the waiting keys go; a requested break stays pending until ClearBreak.
void DiscardKeys() { Current().keys.clear(); }
bool BreakRequested() { return Current().breakRequested; }
void ClearBreak() { Current().breakRequested = false; }

void WaitMilliseconds(std::uint64_t ms) { Current().WaitMilliseconds(ms); }
std::uint64_t TimeOfDayMs() { return Current().TimeOfDayMs(); }
void SpeakerOn(unsigned hz) { Current().SpeakerOn(hz); }
void SpeakerOff() { Current().SpeakerOff(); }
void Bell() { Current().Bell(); }

// The mark is the heap's current top, so take it before allocating what HeapRelease is to give
// back.
std::size_t HeapMark() { return Current().heapTop; }
std::size_t HeapAllocate(std::size_t bytes) { return Current().HeapAllocate(bytes); }
void HeapRelease(std::size_t mark) { Current().HeapRelease(mark); }
// The address is added to the heap's start without a bounds check.
std::uint8_t* HeapBlock(std::size_t address) { return Current().HeapBlock(address); }

// The slot holds one handler, null at first; save the old value before assigning if it must still
// run.
ExitProc& ExitHandlerSlot() { return Current().exitHandler; }
int ExitCode() { return Current().exitCode; }
// Only the pointer is stored, so the text it points to must outlive its use.
const char*& ErrorPlace() { return Current().errorPlace; }
bool Ending() { return Current().ending; }
int OutputFailure() { return Current().outputFailure; }
void Terminate(int code) { Current().Terminate(code); }

}  // namespace pc
