// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The virtual PC as the game's modules see it: BIOS services, screen memory,
// the CRT status port, interrupts, keyboard, clock, speaker, heap and the end
// of the program. These act on the machine the program runs on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc/types.h"

namespace pc {

// BIOS video service 0x0F: the current video mode.
std::uint8_t BiosVideoMode();
// BIOS video service 0x01: the cursor's start and end scan lines.
void BiosSetCursorShape(std::uint8_t start, std::uint8_t end);
// The hardware cursor, 0-based.
void BiosSetCursorPosition(std::uint8_t column, std::uint8_t row);
std::uint8_t BiosCursorColumn();
std::uint8_t BiosCursorRow();

std::uint8_t PeekByte(std::uint16_t segment, std::uint16_t offset);

// Screen memory: 4000 bytes from offset 0 of segment 0xB000 or 0xB800.
std::uint8_t* ScreenMemory(std::uint16_t segment);
void StoreWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t word);
void MoveToScreen(std::uint16_t segment, std::uint16_t offset, const std::uint8_t* from, std::size_t bytes);
void MoveFromScreen(std::uint16_t segment, std::uint8_t* to, std::size_t bytes);

std::uint8_t ReadPort(std::uint16_t port);
void DisableInterrupts();
void EnableInterrupts();

// Keyboard buffer of (scan code, character) pairs.
bool KeyPending();  // does not wait; gives the host a chance when empty
bool KeyWaiting();  // a key is in the buffer; the host is not asked
void WaitForKey();  // returns once a key, or a break, is pending
Key TakeKey();      // the oldest pending key; one must be pending
void DiscardKeys();
bool BreakRequested();
void ClearBreak();

// The machine's clock runs on by ms while keys typed meanwhile queue up.
void WaitMilliseconds(std::uint64_t ms);
std::uint64_t TimeOfDayMs();
void SpeakerOn(unsigned hz);
void SpeakerOff();
void Bell();

std::size_t HeapMark();
std::size_t HeapAllocate(std::size_t bytes);
void HeapRelease(std::size_t mark);
std::uint8_t* HeapBlock(std::size_t address);

ExitProc& ExitHandlerSlot();
int ExitCode();
const char*& ErrorPlace();
bool Ending();
int OutputFailure();
// Ends the program with code: the exit chain runs, then the machine stops.
[[noreturn]] void Terminate(int code);

}  // namespace pc
