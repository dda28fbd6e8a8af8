#pragma once
// Addresses of the app store's pages and the opening of addresses from the menus. The
// store's origin is a build setting; what follows it is composed here with the query value
// escaped, so an identifier or name with '&', '#' or blanks stays one value.
#include <string>
#include <string_view>

namespace sv {
class World;
}

namespace sv::game {

// The store origin as built (no trailing '/').
std::string storeOrigin();
// Percent-encodes everything but letters, digits and "-._~".
std::string escapeQueryValue(std::string_view value);
// origin + path + "?id=" + the escaped id.
std::string storeAddress(std::string_view path, std::string_view id);

// Opens an http(s) address through the world's URL opener (never a shell). Anything else
// is refused with the log line "Link refused (not http or https): ADDRESS" and opens
// nothing; false then.
bool openLink(World& world, std::string_view url);

}  // namespace sv::game
