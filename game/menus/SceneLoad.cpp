/*
 * Puts one check in front of both kinds of load: sceneAvailable() tests the name and writes the
 * warning, so callers need only look at the false or empty result.
 */
#include "game/menus/SceneLoad.hpp"

#include <fmt/format.h>

#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"
#include "platform/services/Printable.hpp"

namespace sv::game {

bool sceneAvailable(World& world, const std::string& name) {
  // The empty name is refused here without asking the scene list.
  if (!name.empty() && world.scenes().known(name)) return true;
  Log::warning(
      fmt::format("Scene \"{}\" not found, staying in \"{}\"", printable(name), printable(world.scenes().current())));
  return false;
}

bool loadScene(World& world, const std::string& name) {
  if (!sceneAvailable(world, name)) return false;
  world.scenes().load(name);
  return true;
}

std::shared_ptr<SceneLoadOperation> loadSceneAsync(World& world, const std::string& name) {
  if (!sceneAvailable(world, name)) return nullptr;
  return world.scenes().loadAsync(name);
}

}  // namespace sv::game
