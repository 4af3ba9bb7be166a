#include "hosts/pacing/keybacklog.h"

#include <algorithm>

namespace pc::pacing {

void KeyBacklog::Push(Machine& machine, Key key) {
  const bool repeats = last_ == key && !inBatch_;
  run_ = last_ == key ? run_ : 0;
  last_ = key;
  inBatch_ = true;
  // The run is the buffer's end: as many of it wait as the buffer holds, at most.
  if (repeats && std::min(run_, machine.PendingKeys()) >= PcBufferKeys) return;
  machine.PushKey(key);
  ++run_;
}

}  // namespace pc::pacing
