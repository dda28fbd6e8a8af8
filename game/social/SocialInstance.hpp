#pragma once
// The games-service implementation the game calls, reached through SocialInstance::Instance.
// An instance registers itself there when it is created (the latest one created wins) and,
// with autoConnect, asks the platform to sign the player in. Score and achievement reports
// go to the world's games service, which keeps them only for a signed-in player.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/social/SocialBehaviour.hpp"
#include "platform/core/Object.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class SocialInstance : public SocialBehaviour {
  SV_COMPONENT(SocialInstance, SocialBehaviour)

 public:
  // result: signed in or not.
  using AuthResultDelegate = std::function<void(bool result)>;

  // Sign-in result listeners. Subscribers on scene objects unsubscribe before they go.
  class AuthResultEvent {
   public:
    // Returns the token that unsubscribe takes.
    int subscribe(AuthResultDelegate listener);
    void unsubscribe(int token);
    // Tells every listener subscribed when the call starts.
    void raise(bool result);

   private:
    std::vector<std::pair<int, AuthResultDelegate>> listeners_;
    int next_ = 1;
  };

  static AuthResultEvent onAuthResult;
  // Designer field.
  bool autoConnect = true;
  // The instance the game calls; empty when there is none (every call through it is skipped).
  static Ref<SocialInstance> Instance;

  void Init() {}
  bool Initialize() { return false; }

  // Asks for sign-in unless signed in or already asking; onAuthResult hears the outcome.
  void Connect() override;
  void ReportScore(const std::string& board, std::int64_t score) override;
  // Time boards are not used by this game; the report only reads the sign-in state.
  void ReportScore(const std::string& board, float timeInSeconds) override;
  void ReportProgress(const std::string& achievement, double progress) override;
  void IncrementAchievement(const std::string& achievement, int steps, int max) override;
  void UnlockAchievement(const std::string& achievement) override;
  // Reads the sign-in state; opens no screen.
  void ShowLeaderboard(const std::string& board) override;
  // Signed in: opens the platform's screen.
  void ShowLeaderboards() override;
  void ShowAchievements() override;
  void SignOut() override;
  // Signed in: the platform delivers the board's scores to callback at a later frame.
  void LoadScores(const std::string& board, ScoresCallback callback) override;

  void awake() override;
  void onDestroy() override;

  static void describe(Describe<SocialInstance>& d);
};

}  // namespace sv::game
