#pragma once
// The parts of an http:// or https:// address that a reachability request needs.
#include <optional>
#include <string>
#include <string_view>

namespace sv {

struct WebAddress {
  bool secure = false;     // https
  std::string host;        // without the brackets of an IPv6 literal
  std::string port;        // decimal, "80" or "443" unless given
  std::string target;      // path and query, "/" at least; the fragment is dropped

  // Nullopt unless the scheme is http or https (any case) and a host follows. Addresses
  // with spaces or control bytes (which could smuggle lines into the request), with user
  // information ("user@host") or with a port outside 1..65535 are refused too.
  static std::optional<WebAddress> parse(std::string_view url);
};

}  // namespace sv
