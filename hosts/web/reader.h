// The screen for a player who does not see it: its rows as text, and the
// few moments of the game a screen reader announces as they come (the
// prompts, "Dummy!", each turn's called number, the winner line).
#pragma once

#include <string>
#include <vector>

#include "pc/snapshot.h"

namespace pc::web {

// Row row (0-based) as UTF-8 text, without its trailing blanks.
std::string RowText(const ScreenSnapshot& screen, int row);

// How the program was waiting when the screen was looked at.
enum class Waiting {
  Key,    // for the player's next key
  Other,  // a delay, a bell or a busy loop: the program is getting on
};

// Watches the screen at every wait and says what a player should hear:
//
//   Announcer announcer;
//   for (const std::string& line : announcer.Observe(screen, Waiting::Key)) Say(line);
class Announcer {
 public:
  std::vector<std::string> Observe(const ScreenSnapshot& screen, Waiting waiting);

 private:
  bool names_ = false;      // the name pop-up is up
  int nameField_ = -1;      // the field the cursor was last seen in
  bool prompt_ = false;     // the move prompt has been said since it was written
  bool called_ = false;     // its reply has been said
  bool dummy_ = false;      // "Dummy!" is up and has been said
  bool winner_ = false;     // the winner line is up and has been said
  bool playAgain_ = false;  // the play-again question is up and has been said
};

}  // namespace pc::web
