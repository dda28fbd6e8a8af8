#include "game/menus/MainMenuController.hpp"

#include "game/menus/BuildLinks.hpp"
#include "game/menus/SceneLoad.hpp"
#include "game/menus/StoreLinks.hpp"
#include "game/social/Social2.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/services/Services.hpp"
#include "platform/ui/Button.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(MainMenuController)

MainMenuController::MainMenuController()
    : bundleIdentifier(buildLinks::bundleIdentifier),
      socialGroupLink(buildLinks::socialGroupLink),
      socialGroupLink2(buildLinks::socialGroupLink2),
      game1Link(buildLinks::game1Link),
      game2Link(buildLinks::game2Link) {}

void MainMenuController::describe(Describe<MainMenuController>& d) {
  d.field("playLevelName", &MainMenuController::playLevelName)
      .field("garageLevelName", &MainMenuController::garageLevelName)
      .field("bundleIdentifier", &MainMenuController::bundleIdentifier)
      .field("socialGroupLink", &MainMenuController::socialGroupLink)
      .field("socialGroupLink2", &MainMenuController::socialGroupLink2)
      .field("loadingLbl", &MainMenuController::loadingLbl)
      .field("exitPanel", &MainMenuController::exitPanel)
      .field("game1Link", &MainMenuController::game1Link)
      .field("game2Link", &MainMenuController::game2Link)
      .method("OnStartBtn", &MainMenuController::OnStartBtn)
      .method("LoadGameLevel", &MainMenuController::LoadGameLevel)
      .method("OnGarageBtn", &MainMenuController::OnGarageBtn)
      .method("LoadingLbl", &MainMenuController::LoadingLbl)
      .method("OnExitBtn", &MainMenuController::OnExitBtn)
      .method("OnBtnExitOk", &MainMenuController::OnBtnExitOk)
      .method("OnBtnExitCancel", &MainMenuController::OnBtnExitCancel)
      .method("OnBtnRate", &MainMenuController::OnBtnRate)
      .method("OnBtnGame1", &MainMenuController::OnBtnGame1)
      .method("OnBtnGame2", &MainMenuController::OnBtnGame2)
      .method("OnBtnJoin", &MainMenuController::OnBtnJoin)
      .method("OnBtnJoin2", &MainMenuController::OnBtnJoin2)
      .method("OnBtnExitTryOurGames", &MainMenuController::OnBtnExitTryOurGames)
      .method("OnMoreGamesBtn", &MainMenuController::OnMoreGamesBtn)
      .method("OnBtnLeaderBoard", &MainMenuController::OnBtnLeaderBoard);
}

void MainMenuController::OnStartBtn() { startLoad(playLevelName, true); }
void MainMenuController::LoadGameLevel() { startLoad(playLevelName, false); }
void MainMenuController::OnGarageBtn() { startLoad(garageLevelName, true); }

void MainMenuController::startLoad(const std::string& name, bool withLabel) {
  // Checked before anything is hidden: a name no scene has leaves the menu as it was.
  if (!sceneAvailable(world(), name)) return;
  if (withLabel) LoadingLbl();
  auto op = world().scenes().loadAsync(name);
  if (op->isDone() && op->failed) {
    restoreButtons();
    return;
  }
  load_ = std::move(op);
  startCoroutine(WatchLoad());
}

// The operation is the controller's and the condition only points at it: a condition that
// held its own copy was destroyed twice (see wait::until), so the operation was freed while
// the engine still wrote to it when the menu unloaded under its own load.
Routine MainMenuController::WatchLoad() {
  // A scene file that is there but does not build fails a frame later; the engine has
  // logged why, and the player gets the menu back instead of a label that never goes.
  co_await wait::until([this] { return !load_ || load_->isDone(); });
  if (load_ && load_->failed) restoreButtons();
}

void MainMenuController::LoadingLbl() {
  if (GameObject* label = loadingLbl.get()) label->setActive(true);
  for (Button* button : world().findObjectsOfType<Button>()) {
    GameObject& o = button->gameObject();
    if (!o.activeSelf()) continue;
    hidden_.emplace_back(&o);
    o.setActive(false);
  }
}

void MainMenuController::restoreButtons() {
  if (GameObject* label = loadingLbl.get()) label->setActive(false);
  for (const Ref<GameObject>& o : hidden_)
    if (GameObject* g = o.get()) g->setActive(true);
  hidden_.clear();
}

void MainMenuController::OnExitBtn() {
  if (GameObject* panel = exitPanel.get()) panel->setActive(true);
}

void MainMenuController::OnBtnExitCancel() {
  if (GameObject* panel = exitPanel.get()) panel->setActive(false);
}

void MainMenuController::OnBtnExitOk() {
  if (Social2* social = Social2::Instance()) social->SignOut();
  world().service<Services>().quit();
}

void MainMenuController::OnBtnRate() {
  if (bundleIdentifier.empty()) {
    Log::info("Google Play Game Link not defined");
    return;
  }
  openLink(world(), storeAddress("/store/apps/details", bundleIdentifier));
}

void MainMenuController::OnBtnGame1() {
  if (game1Link.empty()) {
    Log::info("Game 1 Link not defined");
    return;
  }
  openLink(world(), game1Link);
}

void MainMenuController::OnBtnGame2() {
  if (game2Link.empty()) {
    Log::info("Game 2 Link not defined");
    return;
  }
  openLink(world(), game2Link);
}

void MainMenuController::OnBtnJoin() {
  if (socialGroupLink.empty()) {
    Log::info("Social Group Link not defined");
    return;
  }
  openLink(world(), socialGroupLink);
}

void MainMenuController::OnBtnJoin2() {
  if (socialGroupLink2.empty()) {
    Log::info("Social Group Link 2 not defined");
    return;
  }
  openLink(world(), socialGroupLink2);
}

}  // namespace sv::game
