#pragma once
// The game's interface to the phone platform's games service: leaderboards, achievements,
// sign-in. Implemented by SocialInstance (the one the game calls) and by SocialHelper (which
// forwards to it, for on-screen controls). Abstract: it is registered for its identity only
// (finding "a games-service component" on an object), and a scene names one of the two.
#include <cstdint>
#include <string>

#include "platform/core/Component.hpp"
#include "platform/services/GamesService.hpp"

namespace sv::game {

class SocialBehaviour : public Behaviour {
  SV_COMPONENT(SocialBehaviour, Behaviour)

 public:
  // Receives the board's scores, best first.
  using ScoresCallback = GamesService::ScoresCallback;

  virtual void Connect() = 0;
  virtual void ReportScore(const std::string& board, std::int64_t score) = 0;
  virtual void ReportScore(const std::string& board, float timeInSeconds) = 0;
  // Percent, 0..100.
  virtual void ReportProgress(const std::string& achievement, double progress) = 0;
  virtual void IncrementAchievement(const std::string& achievement, int steps, int max) = 0;
  virtual void UnlockAchievement(const std::string& achievement) = 0;
  virtual void ShowLeaderboard(const std::string& board) = 0;
  virtual void ShowLeaderboards() = 0;
  virtual void ShowAchievements() = 0;
  virtual void SignOut() = 0;
  virtual void LoadScores(const std::string& board, ScoresCallback callback) = 0;

 protected:
  SocialBehaviour() = default;
  // The world's games service.
  GamesService& games() const;
};

}  // namespace sv::game
