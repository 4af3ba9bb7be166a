// The virtual PC: the machine state the game runs on.
//
// One Machine holds what a DOS-era PC gave a text-mode program: two text
// screen segments, the video mode and cursor, the BIOS equipment byte, the
// CRT status port with the colour adapter's timing, the interrupt flag, the
// keyboard buffer, the speaker, a clock, a small heap and the exit-handler
// slot. A Host drives it (the terminal for players, a headless host for
// tests); the game reaches it only through the functions in pc/pc.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "pc/events.h"

namespace pc {

class Host;

// One key as the PC keyboard delivers it: a scan code and a character
// (character 0 for keys that have none).
struct Key {
  std::uint8_t scan = 0;
  std::uint8_t ch = 0;
  friend bool operator==(const Key&, const Key&) = default;
};

using ExitProc = void (*)();

inline constexpr std::uint16_t MonoSegment = 0xB000;
inline constexpr std::uint16_t ColourSegment = 0xB800;
inline constexpr std::size_t ScreenBytes = 4000;
inline constexpr int ScreenColumns = 80;
inline constexpr int ScreenRows = 25;

struct MachineConfig {
  std::uint8_t videoMode = 3;     // 80x25 colour text
  std::uint8_t equipment = 0x20;  // bits 4-5: 10 colour, 11 monochrome
  std::size_t heapBytes = 64 * 1024;
  std::uint64_t timeOfDayStartMs = 12 * 3600 * 1000;  // clock reading at power-on
  bool logPortReads = false;                          // every 0x3DA read into the log
  bool logStores = true;                              // direct screen stores and moves into the log
};

// Thrown to unwind the game's frames when the program ends.
struct ProgramUnwind {
  bool halted = false;  // the host stopped the machine; no exit handler runs
};

class Machine {
 public:
  Machine(Host& host, const MachineConfig& config);

  Host& host() { return host_; }
  const MachineConfig& config() const { return config_; }

  // --- screen memory and video ---
  std::uint8_t* Segment(std::uint16_t segment);  // 4000 bytes, or nullptr
  const std::uint8_t* Segment(std::uint16_t segment) const;
  std::uint16_t DisplayedSegment() const;  // 0xB000 in mode 7, 0xB800 otherwise
  std::uint8_t videoMode = 3;
  std::uint8_t cursorColumn = 0;  // 0-based hardware cursor
  std::uint8_t cursorRow = 0;
  std::uint8_t cursorStart = 6;  // scan lines; bit 5 of the start hides it
  std::uint8_t cursorEnd = 7;
  bool CursorVisible() const { return (cursorStart & 0x20) == 0; }
  void SetCursorShape(std::uint8_t start, std::uint8_t end);
  void StoreWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t word);
  void MoveToScreen(std::uint16_t segment, std::uint16_t offset, const std::uint8_t* from, std::size_t bytes);
  void MoveFromScreen(std::uint16_t segment, std::uint8_t* to, std::size_t bytes);

  // --- BIOS data area, ports and interrupts ---
  std::uint8_t PeekByte(std::uint16_t segment, std::uint16_t offset) const;
  std::uint8_t ReadPort(std::uint16_t port);
  void SetInterrupts(bool enabled);
  bool interruptsEnabled = true;
  // The retrace the clock stands in (-1 while the picture is drawn): the
  // horizontal retrace of visible line L of frame f is f * 200 + L, and the
  // vertical retrace joins that of line 199.
  std::int64_t CurrentRetrace() const;
  std::uint8_t CrtStatus() const;

  // --- keyboard ---
  bool KeyPending() const { return !keys_.empty(); }
  void WaitForKey();  // returns once a key, or a break, is pending
  Key TakeKey();      // the oldest pending key; one must be pending
  void DiscardKeys() { keys_.clear(); }
  void PushKey(Key key) { keys_.push_back(key); }
  std::size_t PendingKeys() const { return keys_.size(); }
  void PollKeys();              // lets the host deliver keys; a key test found none
  bool breakRequested = false;  // Ctrl-Break seen, not yet acted on

  // --- clock, speaker and bell ---
  std::uint64_t NowNs() const { return nowNs_; }
  void Delay(std::uint64_t ms);
  void CatchUp(std::uint64_t ns);  // the host's real time moved the clock on
  std::uint64_t TimeOfDayMs() const;
  void SpeakerOn(unsigned hz);
  void SpeakerOff();
  unsigned speakerHz = 0;
  void Bell();  // sounds the console bell and returns when it has ended
  static constexpr std::uint64_t BellMs = 250;

  // --- heap ---
  std::size_t HeapMark() const { return heapTop_; }
  // Returns the block's address (an offset into the heap); a block that does
  // not fit is run-time error 203.
  std::size_t HeapAllocate(std::size_t bytes);
  void HeapRelease(std::size_t mark);
  std::uint8_t* HeapBlock(std::size_t address) { return heap_.data() + address; }
  std::size_t HeapCapacity() const { return heap_.size(); }

  // --- ending the program ---
  ExitProc exitHandler = nullptr;
  int exitCode = 0;
  const char* errorPlace = nullptr;  // where a run-time error happened
  bool ending = false;               // the exit chain is running
  [[noreturn]] void EndProgram(int code);
  [[noreturn]] void RunTimeError(int code, const char* place);
  [[noreturn]] void Halt();  // the host stops the machine as it stands
  // Runs entry on this machine and ends it as a PC program ends: the exit
  // chain, then the platform's own report of an error place left set.
  // Returns the exit code.
  int Run(void (*entry)());
  bool halted = false;

  // Set by the host when its output failed; the console ends the program with it.
  int outputFailure = 0;

  EventLog log;

 private:
  void Wait(std::uint64_t ms);
  int RunProgram(void (*entry)());
  void PlatformReport();
  void TeletypeWrite(char c);

  Host& host_;
  MachineConfig config_;
  std::array<std::uint8_t, ScreenBytes> mono_{};
  std::array<std::uint8_t, ScreenBytes> colour_{};
  std::array<std::uint8_t, 256> biosData_{};
  std::deque<Key> keys_;
  std::uint64_t nowNs_ = 0;
  std::uint64_t lastBusySyncNs_ = 0;
  std::vector<std::uint8_t> heap_;
  std::size_t heapTop_ = 0;
};

// The host a machine reports to and waits through.
class Host {
 public:
  virtual ~Host() = default;
  // The clock has been set forward to untilNs by a delay; return when that
  // moment has come. Keys arriving meanwhile go into the keyboard buffer.
  virtual void WaitUntil(Machine& pc, std::uint64_t untilNs) = 0;
  // A key test found no key; a short chance to deliver some.
  virtual void Idle(Machine& pc) = 0;
  // The program needs a key and none is pending: return once one is (or a
  // break is requested). May Halt the machine.
  virtual void WaitForKey(Machine& pc) = 0;
  // The program is in a busy loop; called about every 16 ms of machine time.
  virtual void Busy(Machine& pc) = 0;
  virtual void Bell(Machine& pc) = 0;
  virtual void Speaker(Machine& pc, unsigned hz) = 0;  // 0 turns it off
  virtual void CursorShapeChanged(Machine& pc) { (void)pc; }
  // The program has ended with exitCode; last chance to show the screen.
  virtual void ProgramEnded(Machine& pc, int exitCode) = 0;
};

}  // namespace pc
