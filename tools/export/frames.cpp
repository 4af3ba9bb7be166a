// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "tools/export/frames.h"

#include "game/lookahead.h"
#include "game/program.h"
#include "pc/observer.h"
#include "record/replay.h"

namespace record_export {

namespace {

// Collects a run's screens by watching its replay. FramesOf attaches the observer, then runs the
// program to its end, and each screen reported on the way lands in the Frames that the observer
// holds by reference.
class Screens final : public pc::Observer {
 public:
  explicit Screens(Frames& frames) : frames_(frames) {}
  void Shown(const pc::ScreenSnapshot& screen, bool keyWanted, std::uint64_t atNs) override {
    if (!frames_.frames.empty() && frames_.frames.back().screen == screen) {
      // The merged frame keeps its first atNs, and one key wait among the repeats is enough to
      // mark it.
      frames_.frames.back().keyWanted = frames_.frames.back().keyWanted || keyWanted;
      return;
    }
    frames_.frames.push_back({screen, atNs, keyWanted});
  }

 private:
  Frames& frames_;
};

}  // namespace

Frames FramesOf(const record::Run& run) {
  // The strategy outlives this call, so it is set for both kinds of run, before the program
  // starts.
  ChosenComputerStrategy =
      run.computer == record::Computer::LookAhead ? ComputerStrategy::LookAhead : ComputerStrategy::Random;
  Frames frames;
  record::ReplayPc replay(run);
  Screens screens(frames);
  replay.Watch(&screens);
  frames.exitCode = replay.Run(VelnMain);
  frames.endNs = replay.machine().NowNs();
  return frames;
}

}  // namespace record_export
