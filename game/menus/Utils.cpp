/*
 * Forwards the scenes' button actions to the world, the platform services and SocialInstance, and
 * keeps no state of its own. Only the scene load takes several steps: the name is checked, time is
 * set running, and a coroutine loads the scene after a wait.
 */
#include "game/menus/Utils.hpp"

#include <cmath>

#include "game/menus/SceneLoad.hpp"
#include "game/menus/StoreLinks.hpp"
#include "game/social/SocialInstance.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/services/Services.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(Utils)

void Utils::describe(Describe<Utils>& d) {
  d.method("LoadScene", &Utils::LoadScene)
      .method("TimeScale", &Utils::TimeScale)
      .method("OpenUrl", &Utils::OpenUrl)
      .method("Analytics", &Utils::Analytics)
      .method("Quit", &Utils::Quit)
      .method("SetStatus", &Utils::SetStatus)
      .method("SignOut", &Utils::SignOut)
      .method("ShowAds", &Utils::ShowAds)
      .method("OpenAchiv", &Utils::OpenAchiv)
      .method("OpenLeadBoard", &Utils::OpenLeadBoard)
      .routine("LoadSceneLater", &Utils::LoadSceneLater);
}

void Utils::LoadScene(std::string name) {
  // Checked before time runs again: a typo must leave a frozen game over frozen, with its
  // controls still there.
  if (!sceneAvailable(world(), name)) return;
  // The wait in LoadSceneLater() counts scaled time, so at a scale of 0 it would not end.
  world().setTimeScale(1.f);
  startCoroutine(LoadSceneLater(std::move(name)));
}

// The name is taken by value because the coroutine outlives the call that started it; a reference
// could dangle after the wait.
Routine Utils::LoadSceneLater(std::string name) {
  co_await wait::seconds(2.1f);
  // loadScene() checks the name once more when the wait is over.
  loadScene(world(), name);
}

void Utils::TimeScale(float scale) {
  // A scale that is not a number would reach every transform through the frame time.
  if (std::isfinite(scale)) world().setTimeScale(scale);
}

void Utils::OpenUrl(std::string url) { openLink(world(), url); }

void Utils::Analytics(std::string name) { world().service<Services>().analyticsEvent(name); }

void Utils::Quit() { world().service<Services>().quit(); }

void Utils::SignOut() {
  // With no SocialInstance the button does nothing; the two screens below follow the same rule.
  if (SocialInstance* social = SocialInstance::Instance.get()) social->SignOut();
}

void Utils::OpenAchiv() {
  if (SocialInstance* social = SocialInstance::Instance.get()) social->ShowAchievements();
}

void Utils::OpenLeadBoard() {
  if (SocialInstance* social = SocialInstance::Instance.get()) social->ShowLeaderboards();
}

}  // namespace sv::game
