#include "hosts/pacing/observers.h"

namespace hosts::pacing {

void Observers::Shown(const pc::Machine& machine, bool keyWanted) {
  if (list_.empty()) return;
  const pc::ScreenSnapshot screen = machine.Snapshot();
  const bool newWait = keyWanted && (!toldKeyWanted_ || keysCame_);
  if (told_ == screen && !newWait) return;
  told_ = screen;
  toldKeyWanted_ = keyWanted;
  keysCame_ = false;
  for (pc::Observer* observer : list_) observer->Shown(screen, keyWanted, machine.NowNs());
}

void Observers::Sounded(unsigned hz, std::uint64_t atNs) {
  for (pc::Observer* observer : list_) observer->Sounded(hz, atNs);
}

}  // namespace hosts::pacing
