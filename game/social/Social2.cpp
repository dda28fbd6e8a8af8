#include "game/social/Social2.hpp"

#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/services/Services.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(Social2)

namespace {
Ref<Social2> instance;
}

Social2* Social2::Instance() { return instance.get(); }

void Social2::describe(Describe<Social2>& d) {
  d.method("LoadLevel", &Social2::LoadLevel)
      .method("Init", &Social2::Init)
      .method("ReportScore", &Social2::ReportScore)
      .method("ReportProgress", &Social2::ReportProgress)
      .method("SignOut", &Social2::SignOut)
      .method("ShowLeaderboard", &Social2::ShowLeaderboard)
      .method("ShowAchievements", &Social2::ShowAchievements);
}

GamesService& Social2::games() const { return world().service<Services>().games(); }

void Social2::awake() {
  if (Social2* first = instance.get(); first && first != this) {
    // The engine cannot free an object from inside its own creation, so the copy is hidden
    // at once (nothing else on it runs) and goes at the end of the frame.
    gameObject().setActive(false);
    world().destroy(&gameObject());
    return;
  }
  world().dontDestroyOnLoad(&gameObject());
  instance = this;
}

void Social2::onDestroy() {
  if (instance == this) instance = nullptr;
}

void Social2::Init() {
  games().signIn([](bool) {});
}

void Social2::ReportScore(float) { (void)games().signedIn(); }
void Social2::ReportProgress(int) { (void)games().signedIn(); }
void Social2::SignOut() { (void)games().signedIn(); }

void Social2::ShowLeaderboard() {
  if (!games().signedIn()) Init();
}

void Social2::ShowAchievements() {
  GamesService& service = games();
  if (!service.signedIn()) Init();
  service.showAchievements();
}

}  // namespace sv::game
