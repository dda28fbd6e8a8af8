// Dates and times from anywhere (a stored timer, a --clock option): the parser accepts only
// what it documents, and a date it accepts prints back to the same text and parses again to
// the same moment.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/services/DateTime.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string why;
  auto when = sv::DateTime::parse(text, &why);
  if (!when) {
    if (why.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  if (text.size() != 19 && text.size() != 23) std::abort();
  const std::string back = when->toIsoString();
  auto again = sv::DateTime::parse(back);
  if (!again || *again != *when) std::abort();
  if (back.substr(0, 10) != text.substr(0, 10)) std::abort();
  return 0;
}
