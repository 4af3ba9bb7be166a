// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// What watches a run as a person meets it: the screen each time it is
// shown, whether the program then waits for a key, the keys that come in
// and the speaker. The shared pacing calls observers for every real-time
// host, and the headless host calls them too, so a trace for tests, a
// screen reader or a recorder is written once and works with any host.
#pragma once

#include <cstdint>

#include "pc/snapshot.h"
#include "pc/types.h"

namespace pc {

class Observer {
 public:
  virtual ~Observer() = default;
  // The screen as shown at machine time atNs; keyWanted: the program now
  // waits for a key (it reads one, or does nothing but test).
  virtual void Shown(const ScreenSnapshot& screen, bool keyWanted, std::uint64_t atNs) = 0;
  // A key the host hands the machine at machine time atNs; the program may
  // read it later, or never. (A screen reader needs the keys: a line
  // input's echo that wrapped stays on the screen when it is erased.)
  virtual void KeyDelivered(Key key, std::uint64_t atNs) {
    (void)key;
    (void)atNs;
  }
  // A Ctrl-Break handed to the machine at machine time atNs.
  virtual void BreakDelivered(std::uint64_t atNs) { (void)atNs; }
  // The speaker starts sounding hz at machine time atNs (0: it falls silent).
  virtual void Sounded(unsigned hz, std::uint64_t atNs) {
    (void)hz;
    (void)atNs;
  }
  // The program has ended with exitCode; its last screen was shown.
  virtual void Ended(int exitCode) { (void)exitCode; }
};

}  // namespace pc
