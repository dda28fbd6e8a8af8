/*
 * Declares a SocialBehaviour with no data of its own, so several can exist side by side and all
 * reach the same instance.
 */
#pragma once
// Games-service operations for on-screen controls: each forwards to SocialInstance::Instance
// unchanged, and does nothing while there is none.
#include "game/social/SocialBehaviour.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class SocialHelper : public SocialBehaviour {
  SV_COMPONENT(SocialHelper, SocialBehaviour)

 public:
  void Connect() override;
  // Pass an std::int64_t or a float: a plain int converts equally well to both overloads, so the
  // call would not compile.
  void ReportScore(const std::string& board, std::int64_t score) override;
  void ReportScore(const std::string& board, float timeInSeconds) override;
  void ReportProgress(const std::string& achievement, double progress) override;
  void IncrementAchievement(const std::string& achievement, int steps, int max) override;
  void UnlockAchievement(const std::string& achievement) override;
  void ShowLeaderboard(const std::string& board) override;
  void ShowLeaderboards() override;
  void ShowAchievements() override;
  void SignOut() override;
  // Without an instance, callback is never called.
  void LoadScores(const std::string& board, ScoresCallback callback) override;

  static void describe(Describe<SocialHelper>& d);
};

}  // namespace sv::game
