/*
 * Gives on-screen controls a component to call while the real work stays in SocialInstance. Every
 * operation reads the static Instance at the moment of the call, so a replaced instance is picked
 * up without rewiring. Sign-in is not checked here; the target does that.
 */
#include "game/social/SocialHelper.hpp"

#include <utility>

#include "game/social/SocialInstance.hpp"
#include "platform/core/Register.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(SocialHelper)

void SocialHelper::describe(Describe<SocialHelper>& d) {
  // Only operations that take nothing or one string are listed; score and progress reports,
  // increments and score loading are left out.
  d.method("Connect", &SocialHelper::Connect)
      .method("UnlockAchievement", &SocialHelper::UnlockAchievement)
      .method("ShowLeaderboard", &SocialHelper::ShowLeaderboard)
      .method("ShowLeaderboards", &SocialHelper::ShowLeaderboards)
      .method("ShowAchievements", &SocialHelper::ShowAchievements)
      .method("SignOut", &SocialHelper::SignOut);
}

void SocialHelper::Connect() {
  if (SocialInstance* s = SocialInstance::Instance.get()) s->Connect();
}

void SocialHelper::ReportScore(const std::string& board, std::int64_t score) {
  if (SocialInstance* s = SocialInstance::Instance.get()) s->ReportScore(board, score);
}

// The overload is kept through the forward: a float reaches the target's time version, which only
// reads the sign-in state.
void SocialHelper::ReportScore(const std::string& board, float timeInSeconds) {
  if (SocialInstance* s = SocialInstance::Instance.get()) s->ReportScore(board, timeInSeconds);
}

void SocialHelper::ReportProgress(const std::string& achievement, double progress) {
  if (SocialInstance* s = SocialInstance::Instance.get()) s->ReportProgress(achievement, progress);
}

void SocialHelper::IncrementAchievement(const std::string& achievement, int steps, int max) {
  if (SocialInstance* s = SocialInstance::Instance.get()) s->IncrementAchievement(achievement, steps, max);
}

void SocialHelper::UnlockAchievement(const std::string& achievement) {
  if (SocialInstance* s = SocialInstance::Instance.get()) s->UnlockAchievement(achievement);
}

void SocialHelper::ShowLeaderboard(const std::string& board) {
  if (SocialInstance* s = SocialInstance::Instance.get()) s->ShowLeaderboard(board);
}

void SocialHelper::ShowLeaderboards() {
  if (SocialInstance* s = SocialInstance::Instance.get()) s->ShowLeaderboards();
}

void SocialHelper::ShowAchievements() {
  if (SocialInstance* s = SocialInstance::Instance.get()) s->ShowAchievements();
}

void SocialHelper::SignOut() {
  if (SocialInstance* s = SocialInstance::Instance.get()) s->SignOut();
}

// The callback is moved on since it is not needed here again. With no instance it is destroyed
// uncalled, so a caller must not count on an answer.
void SocialHelper::LoadScores(const std::string& board, ScoresCallback callback) {
  if (SocialInstance* s = SocialInstance::Instance.get()) s->LoadScores(board, std::move(callback));
}

}  // namespace sv::game
