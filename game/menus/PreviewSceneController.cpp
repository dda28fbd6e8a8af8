#include "game/menus/PreviewSceneController.hpp"

#include <fmt/format.h>

#include "game/economy/SettingKeys.hpp"
#include "game/menus/SceneLoad.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/storage/StoredSettings.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(PreviewSceneController)

void PreviewSceneController::describe(Describe<PreviewSceneController>& d) {
  d.field("waitForAds", &PreviewSceneController::waitForAds)
      .field("levels", &PreviewSceneController::levels)
      .state("currentLevel", &PreviewSceneController::currentLevel)
      .method("LoadGame", &PreviewSceneController::LoadGame)
      .method("WaitAds", static_cast<void (PreviewSceneController::*)(bool)>(&PreviewSceneController::WaitAds))
      .method("WaitAdsFor", static_cast<void (PreviewSceneController::*)(float)>(&PreviewSceneController::WaitAds));
}

void PreviewSceneController::start() {
  Settings& store = storedSettings(world());
  if (store.hasKey(keys::playerLevel)) currentLevel = store.getInt(keys::playerLevel, 0);
  const int count = static_cast<int>(levels.size());
  if (currentLevel < 0 || currentLevel >= count) {
    // A stored choice this list does not have (an edited setting, a shorter list): the
    // first level, and an index the next run can use.
    currentLevel = 0;
    if (count > 0) store.setInt(keys::playerLevel, 0);
  } else if (currentLevel >= count - 1) {
    // The next run is offered the level before the last. With a single level that would
    // be -1, which no list holds.
    store.setInt(keys::playerLevel, count >= 2 ? count - 2 : 0);
  }
  invoke("LoadGame", waitForAds);
}

void PreviewSceneController::LoadGame() {
  if (currentLevel < 0 || currentLevel >= static_cast<int>(levels.size())) {
    Log::warning(fmt::format("PreviewSceneController: no level {} in a list of {}", currentLevel, levels.size()));
    return;
  }
  loadScene(world(), levels[static_cast<std::size_t>(currentLevel)]);
}

void PreviewSceneController::WaitAds(bool wait) {
  if (wait)
    cancelInvoke("LoadGame");
  else
    LoadGame();
}

void PreviewSceneController::WaitAds(float delay) {
  cancelInvoke("LoadGame");
  invoke("LoadGame", delay);
}

}  // namespace sv::game
