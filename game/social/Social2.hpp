#pragma once
// The persistent sign-in helper: the first one created in a run survives scene loads and
// is reached through Social2::Instance(); later copies remove themselves.
#include "platform/core/Component.hpp"

namespace sv {
class GamesService;
template <class T>
class Describe;
}  // namespace sv

namespace sv::game {

class Social2 : public Behaviour {
  SV_COMPONENT(Social2, Behaviour)

 public:
  // Empty until the first one is created, and again once it is gone.
  static Social2* Instance();

  void LoadLevel() {}
  // Asks the platform to sign the player in; the outcome is not used.
  void Init();
  // These only read the sign-in state.
  void ReportScore(float score);
  void ReportProgress(int achievement);
  void SignOut();
  // Not signed in: starts a sign-in; opens no screen.
  void ShowLeaderboard();
  // Not signed in: starts a sign-in; then opens the achievements screen in any case.
  void ShowAchievements();

  void awake() override;
  void onDestroy() override;

  static void describe(Describe<Social2>& d);

 private:
  GamesService& games() const;
};

}  // namespace sv::game
