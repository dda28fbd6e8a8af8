/*
 * Readies a world for a run and turns each refusal into a message on standard error.
 * prepareWorld() comes first, because the content folder it sets decides where scenes are looked
 * up. requestScene() then queues the scene, and sceneBuilt() makes sense only after a frame has
 * run, when the load has been tried.
 */
#include "app/RunSetup.hpp"

#include <filesystem>
#include <iostream>

#include "app/ExitCodes.hpp"
#include "platform/core/World.hpp"
#include "platform/scene/SceneFiles.hpp"
#include "platform/services/Services.hpp"
#include "platform/storage/StoredSettings.hpp"

namespace sv {

int prepareWorld(World& world, const RunSetup& s) {
  if (s.seed >= 0) world.random().setSeed(static_cast<std::uint64_t>(s.seed));
  if (!s.clock.empty()) {
    std::string error;
    if (!world.service<Services>().clock().startAt(s.clock, error)) {
      std::cerr << "savanna: --clock: " << error << "\n";
      return exitcode::kBadInput;
    }
  }
  if (!s.settingsFile.empty()) {
    Settings store{std::filesystem::path(s.settingsFile)};
    // Tested before the store is handed over, so the world does not get one that cannot save.
    if (!store.persistent()) {
      std::cerr << "savanna: --settings: cannot use the settings file \"" << s.settingsFile << "\"\n";
      return exitcode::kBadInput;
    }
    world.service<StoredSettings>().use(std::move(store));
  }
  // Made here in any case: it is what turns scene names into files.
  auto& files = world.service<SceneFiles>();
  if (!s.contentDir.empty()) files.setContentDir(s.contentDir);
  return exitcode::kOk;
}

std::optional<Script> loadScript(const std::string& path) {
  std::string error;
  std::optional<Script> script = Script::load(path, error);
  if (!script) std::cerr << error << "\n";
  return script;
}

bool sceneReadable(World& world, const std::string& scene) {
  if (world.scenes().known(scene)) return true;
  // Asked of the files directly, so the reason is printed once and not logged as well.
  std::string error;
  // Called for its error text alone; an empty one is told as a name that no scene has.
  world.service<SceneFiles>().loadScene(scene, error);
  std::cerr << "savanna: " << (error.empty() ? "no scene named \"" + scene + "\"" : error) << "\n";
  return false;
}

bool requestScene(World& world, const std::string& scene) {
  if (!sceneReadable(world, scene)) return false;
  world.scenes().load(scene);
  return true;
}

bool sceneBuilt(World& world, const std::string& scene, bool reasonLogged) {
  // The count starts at 0 and the load happens at the end of a frame, so 0 after the first frame
  // means the build failed.
  if (world.scenes().loadCount() > 0) return true;
  std::cerr << "savanna: the scene \"" << scene << "\" could not be built";
  if (!reasonLogged && !world.scenes().lastError().empty()) std::cerr << ": " << world.scenes().lastError();
  std::cerr << "; nothing was run\n";
  return false;
}

}  // namespace sv
