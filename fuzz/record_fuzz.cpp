// A run's record, as any bytes: read, and when it is read as a run, written
// again to the same text and replayed headless on the game, which ends or
// says where the record and the run part.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "game/program.h"
#include "record/format.h"
#include "record/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = record::Parse(text);
  const auto* run = std::get_if<record::Run>(&parsed);
  if (run == nullptr) {
    if (std::get<record::Refusal>(parsed).what.empty()) std::abort();
    return 0;
  }
  const auto again = record::Parse(record::Text(*run));
  const auto* reread = std::get_if<record::Run>(&again);
  if (reread == nullptr || reread->events != run->events || reread->clockMs != run->clockMs) std::abort();
  record::ReplayPc replay(*run);
  replay.Run(VelnMain);
  return 0;
}
