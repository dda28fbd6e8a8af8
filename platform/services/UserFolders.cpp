/*
 * Builds each user folder from an environment variable, or from HOME when that variable is
 * unusable. An empty path means no folder could be found, so callers must check for it.
 */
#include "platform/services/UserFolders.hpp"

#include <cstdlib>

namespace sv {
namespace fs = std::filesystem;

namespace {

fs::path absoluteFromEnv(const char* name) {
  const char* v = std::getenv(name);
  // An unset and an empty variable are treated alike.
  if (!v || !*v) return {};
  fs::path p(v);
  return p.is_absolute() ? p : fs::path{};
}

fs::path userFolder(const char* variable, const char* underHome) {
  fs::path base = absoluteFromEnv(variable);
  if (base.empty()) {
    fs::path home = absoluteFromEnv("HOME");
    if (home.empty()) return {};
    base = home / underHome;
  }
  return base / "savanna";
}

}  // namespace

fs::path userStateFolder() { return userFolder("XDG_STATE_HOME", ".local/state"); }
fs::path userDataFolder() { return userFolder("XDG_DATA_HOME", ".local/share"); }
fs::path userConfigFolder() { return userFolder("XDG_CONFIG_HOME", ".config"); }

}  // namespace sv
