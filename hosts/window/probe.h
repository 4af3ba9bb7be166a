// What tests and the benchmark see of the window host from outside, with
// VELN_WINDOW_TRACE set to a folder:
//   screen-N-P.ppm  the pixel renderer's own image of the screen at the Nth
//                   key wait that shows a new screen or follows keys (a
//                   reply refused can leave the screen as it was before
//                   the reply was typed), in blink phase P (0..3:
//                   text shown or not, cursor shown or not), to hold a
//                   screenshot of the window against;
//   screen-N.txt    that screen's 25 rows of code page 437 bytes, written last;
//   ended           the exit code, once the program has ended; its last
//                   screen is then the last key wait's;
//   frames.log      one line per frame shown: the monotonic clock in ns, a
//                   blank, and rows 23 and 24 (the prompt rows, 160 bytes),
//                   for what shows only for a moment and for timing the game.
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

#include "hosts/pixels/pixels.h"
#include "pc/snapshot.h"

namespace hosts::window {

class Probe {
 public:
  // Pictures in the window's appearance.
  Probe(std::string dir, pixels::Appearance appearance);
  // The folder the environment names, if any.
  static std::optional<std::string> DirFromEnvironment();

  // The program waits for a key: the screen as it stands is worth a look.
  void KeyWait(const pc::ScreenSnapshot& screen);
  // Keys reached the program: its next key wait is a new one.
  void KeysDelivered() { keysSince_ = true; }
  void FrameShown(const pc::ScreenSnapshot& screen);
  void ProgramEnded(const pc::ScreenSnapshot& screen, int exitCode);

 private:
  std::string dir_;
  pixels::Appearance appearance_;
  std::ofstream frames_;
  std::optional<pc::ScreenSnapshot> last_;  // at the last key wait written
  bool keysSince_ = false;                  // keys came after it
  int waits_ = 0;
};

}  // namespace hosts::window
