// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The game told to a player who does not see the screen. The narrator
// watches a run as any observer of the machine does (pc/observer.h) and
// hands a listener three things: the rows as text, the playing field as
// structure (narrator/field.h) after each change of it, and the moments a
// screen reader announces as they come (names taken, prompts, calls,
// "Dummy!" and why, boards won, the winner line).
//
// It knows the game's screen from the game's own definitions
// (narrator/places.h) and sees the machine only through snapshots, so any
// host can feed it:
//
//   struct Page final : narrator::Listener { ... };  // Say, ShowField, ShowRow
//   Page page;
//   narrator::Narrator narrator(page);
//   host.Watch(narrator);
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "narrator/field.h"
#include "pc/observer.h"
#include "pc/snapshot.h"
#include "pc/types.h"

namespace narrator {

class Listener {
 public:
  virtual ~Listener() = default;
  // One announcement, for a live region or a speech synthesiser.
  virtual void Say(const std::string& line) = 0;
  // The field, after each change of it (FieldJson gives a page's texts).
  virtual void ShowField(const FieldView& field) { (void)field; }
  // Row row (0-based) as UTF-8 text without trailing blanks, when it changed.
  virtual void ShowRow(int row, const std::string& text) {
    (void)row;
    (void)text;
  }
};

class Narrator final : public pc::Observer {
 public:
  explicit Narrator(Listener& listener) : listener_(listener) {}

  void Shown(const pc::ScreenSnapshot& screen, bool keyWanted, std::uint64_t atNs) override;
  // At the move prompt what the line input makes of a key is said at once,
  // from the keys, because the screen cannot show it: a wrapped echo erased
  // stays on the row above, as on the PC.
  void KeyDelivered(pc::Key key, std::uint64_t atNs) override;
  // The run ends: the reply on the screen is no call.
  void BreakDelivered(std::uint64_t atNs) override;

 private:
  struct Reply {
    std::string name;  // the player's name as shown
    std::string echo;  // what was typed, as shown
    int start = 0;     // the echo's first column
  };
  void Observe(const pc::ScreenSnapshot& screen, bool keyWanted);
  void SayNames(const pc::ScreenSnapshot& screen, bool keyWanted, bool names);
  void SayTurnOver(const pc::ScreenSnapshot& screen);
  void SayEcho(const std::string& before, const std::string& now);
  void SayTurnResult(const FieldView& now);
  static std::optional<Reply> ReplyOf(const pc::ScreenSnapshot& screen);
  static std::string NameFieldText(const pc::ScreenSnapshot& screen, int field);

  Listener& listener_;
  std::optional<pc::ScreenSnapshot> shown_;  // as last looked at, until a key came
  bool shownKeyWanted_ = false;
  std::array<std::string, pc::ScreenRows> rows_;
  bool broken_ = false;
  bool names_ = false;              // the name pop-up is up
  int nameField_ = -1;              // the field the cursor was last seen in
  std::string nameText_;            // what that field held then
  int confirmed_ = 0;               // players whose names have been confirmed
  bool prompt_ = false;             // the move prompt has been said since it was written
  bool computerPrompt_ = false;     // it asks the computer
  bool called_ = false;             // its reply has been said
  std::string line_;                // the reply typed so far
  std::size_t lineRoom_ = 0;        // characters its echo has room for
  bool entered_ = false;            // Enter ended it
  bool dummy_ = false;              // "Dummy!" is up and has been said
  bool winner_ = false;             // the winner line is up and has been said
  bool playAgain_ = false;          // the play-again question is up and has been said
  bool newGame_ = true;             // no turn of this game has been seen
  std::optional<FieldView> field_;  // the field as last shown
  bool fieldChanged_ = false;       // by the screen being read: told as it changes, not by a copy to compare
};

}  // namespace narrator
