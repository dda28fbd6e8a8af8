// The daily bonus's stored deadline, as a hand-edited or damaged store may hold it: the
// reader accepts what it documents or refuses it, and what it accepts, written back in the
// stored form, reads again as the same moment.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/economy/StoredMoment.hpp"

// The zone is fixed so that a local moment has one offset (a summer-time gap or overlap
// would make the round trip depend on the machine's zone).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("TZ", "UTC", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto when = sv::game::parseStoredMoment(text);
  if (!when) return 0;
  auto again = sv::game::parseStoredMoment(sv::game::formatStoredMoment(*when));
  if (!again || *again != *when) std::abort();
  return 0;
}
