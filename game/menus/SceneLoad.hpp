#pragma once
// Scene loads asked for by the menus' controls. A scene name comes from a designer (a
// button's argument, a level list), so a typo must not leave the player on a frozen or
// emptied screen: an unknown name writes one log line and nothing changes.
#include <memory>
#include <string>

namespace sv {
class World;
struct SceneLoadOperation;
}  // namespace sv

namespace sv::game {

// Whether a scene of this name can be loaded; false with the one log line
// "Scene \"NAME\" not found, staying in \"CURRENT\"".
bool sceneAvailable(World& world, const std::string& name);
// Loads the scene at the end of this frame; false (and the log line) for an unknown name.
bool loadScene(World& world, const std::string& name);
// Starts a background load; empty (and the log line) for an unknown name.
std::shared_ptr<SceneLoadOperation> loadSceneAsync(World& world, const std::string& name);

}  // namespace sv::game
