/*
 * Composes store addresses from the built-in origin, a path and an escaped id, and passes links on
 * to the platform services once their scheme is accepted.
 */
#include "game/menus/StoreLinks.hpp"

#include <cctype>

#include <fmt/format.h>

#include "game/menus/BuildLinks.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"
#include "platform/services/Printable.hpp"
#include "platform/services/Services.hpp"
#include "platform/services/UrlOpener.hpp"

namespace sv::game {

std::string storeOrigin() {
  std::string origin(buildLinks::storeOrigin);
  while (!origin.empty() && origin.back() == '/') origin.pop_back();
  return origin;
}

std::string escapeQueryValue(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    // isalnum() needs a non-negative value, and bytes above 127 can be negative as char. "A&B"
    // comes out as "A%26B".
    auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~')
      out += c;
    else
      out += fmt::format("%{:02X}", u);
  }
  return out;
}

std::string storeAddress(std::string_view path, std::string_view id) {
  // Only the id is escaped; the path goes in as given and brings its own leading '/'.
  return storeOrigin() + std::string(path) + "?id=" + escapeQueryValue(id);
}

bool openLink(World& world, std::string_view url) {
  if (!isOpenableUrl(url)) {
    Log::warning(fmt::format("Link refused (not http or https): {}", printable(url)));
    return false;
  }
  return world.service<Services>().openUrl(url);
}

}  // namespace sv::game
