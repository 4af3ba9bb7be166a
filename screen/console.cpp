// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "screen/console.h"

#include <algorithm>
#include <optional>

#include "pc/pc.h"

namespace {

// The window in force, in 1-based screen columns and rows.
int WindowLeft = 1;
int WindowTop = 1;
int WindowRight = pc::ScreenColumns;
int WindowBottom = pc::ScreenRows;

std::uint8_t TextAttr = 0x07;
bool BreakChecking = true;
std::uint16_t Segment = pc::ColourSegment;
// The scan code of an extended key whose 0 has been read already.
std::optional<std::uint8_t> HeldScan;

std::uint8_t* CellAt(int column, int row) { return pc::ScreenMemory(Segment) + pc::CellOffset(column - 1, row - 1); }

int ScreenColumn() { return pc::BiosCursorColumn() + 1; }
int ScreenRow() { return pc::BiosCursorRow() + 1; }
void PlaceCursor(int column, int row) {
  pc::BiosSetCursorPosition(static_cast<std::uint8_t>(column - 1), static_cast<std::uint8_t>(row - 1));
}

void BlankRow(int row, int fromColumn) {
  for (int column = fromColumn; column <= WindowRight; ++column) {
    std::uint8_t* cell = CellAt(column, row);
    cell[0] = ' ';
    cell[1] = TextAttr;
  }
}

// Moves window rows first+1..bottom up by one and blanks the bottom row.
void ScrollUpFrom(int first) {
  const std::size_t width = static_cast<std::size_t>(WindowRight - WindowLeft + 1) * 2;
  for (int row = first; row < WindowBottom; ++row)
    std::copy_n(CellAt(WindowLeft, row + 1), width, CellAt(WindowLeft, row));
  BlankRow(WindowBottom, WindowLeft);
}

void LineDown(int column, int row) {
  if (row < WindowBottom) {
    PlaceCursor(column, row + 1);
  } else {
    ScrollUpFrom(WindowTop);
    PlaceCursor(column, row);
  }
}

// One code of output at the cursor, as the console shows it.
void PutCode(std::uint8_t code) {
  const int column = ScreenColumn();
  const int row = ScreenRow();
  switch (code) {
    case 7: pc::Bell(); return;
    case 8:
      if (column > WindowLeft) PlaceCursor(column - 1, row);
      return;
    case 10: LineDown(column, row); return;
    case 13: PlaceCursor(WindowLeft, row); return;
    default: break;
  }
  std::uint8_t* cell = CellAt(column, row);
  cell[0] = code;
  cell[1] = TextAttr;
  if (column < WindowRight)
    PlaceCursor(column + 1, row);
  else
    LineDown(WindowLeft, row);
}

// A Ctrl-Break acts at the next key read or output: ^C, a line end, exit code 255.
void CheckBreak() {
  if (!pc::BreakRequested() || pc::Ending()) return;
  pc::ClearBreak();
  if (!BreakChecking) return;
  pc::DiscardKeys();
  HeldScan.reset();
  PutCode('^');
  PutCode('C');
  PutCode(13);
  PutCode(10);
  pc::Terminate(pc::BreakExitCode);
}

// After every write: a failure of the output ends the program with its code.
void CheckOutput() {
  if (!pc::Ending() && pc::OutputFailure() != 0) pc::Terminate(pc::OutputFailure());
}

// Whether the echo of one more character of a line being read keeps the
// cursor above the window's last row, where the line end after the line
// would scroll the whole window up. A line begun on the last row may fill
// it but not wrap.
bool EchoFitsAboveLastRow() {
  if (ScreenRow() >= WindowBottom) return ScreenColumn() < WindowRight;
  return ScreenRow() < WindowBottom - 1 || ScreenColumn() < WindowRight;
}

// Waits for the next key from the keyboard, acting on a break meanwhile.
pc::Key NextKey() {
  CheckBreak();
  while (!pc::KeyWaiting()) {
    pc::WaitForKey();
    CheckBreak();
  }
  return pc::TakeKey();
}

void Echo(std::uint8_t code) {
  CheckBreak();
  PutCode(code);
  CheckOutput();
}

// Takes the last character of a line being read off the screen.
void EchoErase() {
  Echo(8);
  Echo(' ');
  Echo(8);
}

}  // namespace

void InitConsole() {
  WindowLeft = 1;
  WindowTop = 1;
  WindowRight = pc::ScreenColumns;
  WindowBottom = pc::ScreenRows;
  TextAttr = 0x07;
  BreakChecking = true;
  HeldScan.reset();
  Segment = pc::BiosVideoMode() == pc::MonochromeMode ? pc::MonoSegment : pc::ColourSegment;
}

void SetWindow(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || x1 > x2 || x2 > pc::ScreenColumns || y1 < 1 || y1 > y2 || y2 > pc::ScreenRows) return;
  WindowLeft = x1;
  WindowTop = y1;
  WindowRight = x2;
  WindowBottom = y2;
  PlaceCursor(x1, y1);
}

void MoveCursor(int column, int row) {
  const int x = WindowLeft + column - 1;
  const int y = WindowTop + row - 1;
  if (column < 1 || row < 1 || x > WindowRight || y > WindowBottom) return;
  PlaceCursor(x, y);
}

int CursorColumn() { return ScreenColumn() - WindowLeft + 1; }
int CursorRow() { return ScreenRow() - WindowTop + 1; }

void ClearWindow() {
  for (int row = WindowTop; row <= WindowBottom; ++row) BlankRow(row, WindowLeft);
  PlaceCursor(WindowLeft, WindowTop);
}

void ClearToEndOfLine() { BlankRow(ScreenRow(), ScreenColumn()); }

void DeleteLine() { ScrollUpFrom(ScreenRow()); }

void SetTextColour(int colour) {
  const int blink = colour > 15 ? 0x80 : 0;
  TextAttr = static_cast<std::uint8_t>((TextAttr & 0x70) | (colour & 0x0F) | blink);
}

void SetBackground(int colour) { TextAttr = static_cast<std::uint8_t>((TextAttr & 0x8F) | ((colour & 0x07) << 4)); }

void LowIntensity() { TextAttr = static_cast<std::uint8_t>(TextAttr & ~0x08); }

std::uint8_t TextAttribute() { return TextAttr; }

void WriteText(std::string_view text) {
  CheckBreak();
  for (const char c : text) PutCode(static_cast<std::uint8_t>(c));
  CheckOutput();
}

void WriteChar(std::uint8_t code) {
  CheckBreak();
  PutCode(code);
  CheckOutput();
}

void WriteNumber(long value, int width) {
  const std::string digits = std::to_string(value);
  const std::size_t padding = width > 0 && static_cast<std::size_t>(width) > digits.size()
                                  ? static_cast<std::size_t>(width) - digits.size()
                                  : 0;
  WriteText(std::string(padding, ' ') + digits);
}

void WriteLineEnd() { WriteText("\r\n"); }

std::string ReadLine(std::size_t maxLength) {
  HeldScan.reset();
  std::string line;
  for (;;) {
    const pc::Key key = NextKey();
    if (key.ch == 0) continue;  // extended keys do not edit a line
    if (key.ch == LineEndKey) break;
    if (key.ch == EraseLastKeys[0] || key.ch == EraseLastKeys[1]) {
      if (!line.empty()) {
        line.pop_back();
        EchoErase();
      }
    } else if (key.ch == EraseLineKeys[0] || key.ch == EraseLineKeys[1]) {
      for (; !line.empty(); line.pop_back()) EchoErase();
    } else if (key.ch >= 32 && line.size() < LineCapacity && EchoFitsAboveLastRow()) {
      line.push_back(static_cast<char>(key.ch));
      Echo(key.ch);
    }
  }
  WriteLineEnd();
  return line.substr(0, maxLength);
}

bool KeyAvailable() {
  CheckBreak();
  return HeldScan.has_value() || pc::KeyPending();
}

std::uint8_t ReadKey() {
  CheckBreak();
  if (HeldScan) {
    const std::uint8_t scan = *HeldScan;
    HeldScan.reset();
    return scan;
  }
  const pc::Key key = NextKey();
  // A key with neither character nor scan code (no key of a PC keyboard
  // gives it) reads as a lone 0.
  if (key.ch == 0 && key.scan != 0) HeldScan = key.scan;
  return key.ch;
}

void Delay(unsigned ms) { pc::WaitMilliseconds(ms); }
void SoundOn(unsigned hz) { pc::SpeakerOn(hz); }
void SoundOff() { pc::SpeakerOff(); }

TimeOfDay GetTimeOfDay() {
  const std::uint64_t ms = pc::TimeOfDayMs();
  return TimeOfDay{static_cast<int>(ms / 3'600'000), static_cast<int>(ms / 60'000 % 60),
                   static_cast<int>(ms / 1000 % 60), static_cast<int>(ms / 10 % 100)};
}

std::uint8_t* MarkHeap() { return pc::HeapBlock(pc::HeapMark()); }
std::uint8_t* AllocateHeap(std::size_t bytes) { return pc::HeapBlock(pc::HeapAllocate(bytes)); }
void ReleaseHeap(std::uint8_t* mark) { pc::HeapRelease(static_cast<std::size_t>(mark - pc::HeapBlock(0))); }

void SetBreakChecking(bool on) { BreakChecking = on; }

void EndProgram(int code) { pc::Terminate(code); }
pc::ExitProc& ExitHandler() { return pc::ExitHandlerSlot(); }
int ExitCode() { return pc::ExitCode(); }
void ClearErrorPlace() { pc::ErrorPlace() = nullptr; }
