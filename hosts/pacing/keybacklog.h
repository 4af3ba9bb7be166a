// Keys on their way into the machine's keyboard buffer. The buffer takes
// a whole paste, and text typed faster than any hand at a prompt that is
// reading; but a key held down on a program that is slow to take keys (each
// refused key beeps for 200 ms) would pile up without end. The PC's own
// buffer holds 15 keys and drops what comes while it is full, so a held key
// never left more than 15 behind: a key that repeats the one before it, in
// a later batch of input, is dropped while 15 of it wait at the buffer's end.
//
//   KeyBacklog keys;
//   for (const Key key : keysOfOneRead) keys.Push(machine, key);
//   keys.EndOfBatch();
#pragma once

#include <cstddef>
#include <optional>

#include "pc/host.h"

namespace pc::pacing {

class KeyBacklog {
 public:
  static constexpr std::size_t PcBufferKeys = 15;

  void Push(Machine& machine, Key key);
  // What came in one read, or one look at the host's events, ends here.
  void EndOfBatch() { inBatch_ = false; }

 private:
  std::optional<Key> last_;
  std::size_t run_ = 0;   // how many of last_ came in a row
  bool inBatch_ = false;  // the last key came in the batch still going on
};

}  // namespace pc::pacing
