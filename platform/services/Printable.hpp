#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace sv {

// `text` with control bytes written as \xNN, so that an address or name from outside cannot
// break a log line in two or forge one.
inline std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\x%02x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace sv
