// Stored car colours from anywhere (a hand-edited setting): the decoder gives four finite
// values for any text, and what the encoder writes decodes back to the same colour.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/vehicle/StoredColor.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const sv::Color c = sv::game::decodeStoredColor(text);
  for (float v : {c.r, c.g, c.b, c.a})
    if (!std::isfinite(v)) std::abort();
  const sv::Color again = sv::game::decodeStoredColor(sv::game::encodeStoredColor(c));
  if (again.r != c.r || again.g != c.g || again.b != c.b || again.a != c.a) std::abort();
  return 0;
}
