// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The headless host: a virtual PC for tests. Its clock is virtual (a delay
// moves it on and returns at once), its keys come from a script, and the
// machine's event log, which this host turns on, says what it did.
//
//   HeadlessPc host;
//   host.Type("Ann\r\r").Type("7\r");
//   host.Run(VelnMain);
//   EXPECT_EQ(host.Text(5, 23, 16), "It's your turn, ");
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/pacing/observers.h"
#include "pc/host.h"
#include "pc/observer.h"

namespace hosts {

struct Tone {
  unsigned hz = 0;
  double startMs = 0;
  double durationMs = 0;
};

class HeadlessPc final : public pc::Host {
 public:
  // Whether the machine keeps its event log: tests read it; a long run that
  // measures what players run leaves it off.
  enum class Recording : std::uint8_t { Events, Nothing };
  explicit HeadlessPc(pc::MachineConfig config = {}, Recording recording = Recording::Events);

  // --- the script ---
  // Keys are typed in script order, each when the program next waits for a
  // key; keys given a time arrive when the clock reaches it, whatever the
  // program is doing. Once the script is used up and the program waits for
  // a key (reads one, or keeps testing for one), the machine halts as it
  // stands; a single test for a key, as when keys are flushed, goes on.
  HeadlessPc& Type(std::string_view text);  // one key per byte; \r Enter, \x1b Esc, \b Backspace
  HeadlessPc& Press(pc::Key key);
  HeadlessPc& PressExtended(std::uint8_t scan);  // a key without a character
  HeadlessPc& Break();                           // Ctrl-Break
  HeadlessPc& TypeAt(double ms, std::string_view text);
  HeadlessPc& PressAt(double ms, pc::Key key);
  HeadlessPc& BreakAt(double ms);
  bool ScriptDone() const { return script_.empty(); }
  // Called as each bell starts, while the screen shows what it sounds for.
  HeadlessPc& WhenBell(std::function<void()> bell) {
    bell_ = std::move(bell);
    return *this;
  }
  // Called as each delay starts, while the screen shows what it waits on
  // (the clock already reads the delay's end).
  HeadlessPc& WhenDelay(std::function<void()> delay) {
    delay_ = std::move(delay);
    return *this;
  }
  // Called whenever the program waits for a key and the script is used up;
  // it may add to the script (a player who types as the game goes on).
  HeadlessPc& WhenScriptUsedUp(std::function<void()> more) {
    more_ = std::move(more);
    return *this;
  }

  // observer hears the screen at each wait, the keys and every change of
  // the speaker, as a real-time host's observers do; it outlives the host.
  HeadlessPc& Watch(pc::Observer& observer) {
    observers_.Add(observer);
    return *this;
  }

  // Runs entry on the machine; returns the exit code.
  int Run(const std::function<void()>& entry);
  bool Halted() const { return machine_.Halted(); }
  bool Ended() const { return ended_; }  // the program ended (not halted)

  pc::Machine& machine() { return machine_; }
  double NowMs() const { return static_cast<double>(machine_.NowNs()) / 1e6; }

  // --- reading the displayed screen, 1-based screen positions ---
  std::uint8_t CharAt(int column, int row) const;
  std::uint8_t AttrAt(int column, int row) const;
  std::string Text(int column, int row, int length) const;
  std::string Row(int row) const;  // all 80 characters
  int CursorColumn() const { return machine_.Snapshot().cursorColumn + 1; }
  int CursorRow() const { return machine_.Snapshot().cursorRow + 1; }
  std::vector<Tone> Tones() const;
  std::size_t Bells() const { return machine_.Events().Count(pc::EventKind::Bell); }

  // --- Host ---
  void WaitUntil(pc::Machine& machine, std::uint64_t untilNs) override;
  void KeyTestFoundNothing(pc::Machine& machine) override;
  void WaitForKey(pc::Machine& machine) override;
  void SyncPoint(pc::Machine& machine) override;
  void Bell(pc::Machine& machine) override;
  void Speaker(pc::Machine& machine, unsigned hz) override;
  void ProgramEnded(pc::Machine& machine, int exitCode) override;

 private:
  struct Entry {
    std::optional<std::uint64_t> atNs;
    pc::Stroke stroke;
  };
  void DeliverDue();
  void Deliver();
  bool ScriptLeft();
  std::function<void()> more_;
  std::function<void()> bell_;
  std::function<void()> delay_;
  static constexpr int IdleTestsBeforeHalt = 1000;
  int idleTests_ = 0;  // key tests in a row that found nothing to type
  std::deque<Entry> script_;
  pacing::Observers observers_;
  pc::Machine machine_;
  bool ended_ = false;
};

}  // namespace hosts
