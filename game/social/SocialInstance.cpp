/*
 * Puts a sign-in check in front of the platform's games service. awake() publishes the newest
 * component as Instance and may start the sign-in, whose answer goes through the static
 * onAuthResult to its listeners. Reports, screens and score loads reach the service only while
 * signedIn() is true; otherwise the request is dropped, and nothing is queued for a later sign-in.
 */
#include "game/social/SocialInstance.hpp"

#include <algorithm>

#include "platform/core/Register.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(SocialInstance)

SocialInstance::AuthResultEvent SocialInstance::onAuthResult;
Ref<SocialInstance> SocialInstance::Instance;

// Tokens count up from 1 and are not reused: the first listener gets 1, the second 2, and 2 stays
// valid after 1 is removed.
int SocialInstance::AuthResultEvent::subscribe(AuthResultDelegate listener) {
  listeners_.emplace_back(next_, std::move(listener));
  return next_++;
}

void SocialInstance::AuthResultEvent::unsubscribe(int token) {
  // A token that is unknown or already removed matches nothing, so unsubscribing twice does no
  // harm.
  std::erase_if(listeners_, [token](const auto& l) { return l.first == token; });
}

void SocialInstance::AuthResultEvent::raise(bool result) {
  // A listener may unsubscribe (itself or another) while being told.
  auto listeners = listeners_;
  // Goes over the copy, so a listener removed during the round is still told this time; an empty
  // function is skipped because calling it would throw.
  for (auto& [token, listener] : listeners)
    if (listener) listener(result);
}

void SocialInstance::describe(Describe<SocialInstance>& d) {
  d.field("autoConnect", &SocialInstance::autoConnect)
      .method("Init", &SocialInstance::Init)
      .method("Connect", &SocialInstance::Connect)
      .method("ShowLeaderboards", &SocialInstance::ShowLeaderboards)
      .method("ShowAchievements", &SocialInstance::ShowAchievements)
      .method("SignOut", &SocialInstance::SignOut);
}

void SocialInstance::awake() {
  Instance = this;
  if (autoConnect) Connect();
}

void SocialInstance::onDestroy() {
  // An older instance may go after a newer one has registered; the test keeps it from clearing the
  // newer one's entry.
  if (Instance == this) Instance = nullptr;
}

void SocialInstance::Connect() {
  GamesService& service = games();
  if (service.signedIn() || service.signingIn()) return;
  // The answer comes at a later frame; it captures nothing that could be gone by then.
  service.signIn([](bool signedIn) { onAuthResult.raise(signedIn); });
}

void SocialInstance::ReportScore(const std::string& board, std::int64_t score) {
  GamesService& service = games();
  if (service.signedIn()) service.reportScore(board, score);
}

void SocialInstance::ReportScore(const std::string&, float) { (void)games().signedIn(); }

void SocialInstance::ReportProgress(const std::string& achievement, double progress) {
  GamesService& service = games();
  if (service.signedIn()) service.reportProgress(achievement, progress);
}

void SocialInstance::IncrementAchievement(const std::string& achievement, int steps, int max) {
  GamesService& service = games();
  if (service.signedIn()) service.incrementAchievement(achievement, steps, max);
}

void SocialInstance::UnlockAchievement(const std::string& achievement) {
  GamesService& service = games();
  if (service.signedIn()) service.unlockAchievement(achievement);
}

void SocialInstance::ShowLeaderboard(const std::string&) { (void)games().signedIn(); }

void SocialInstance::ShowLeaderboards() {
  GamesService& service = games();
  if (service.signedIn()) service.showLeaderboards();
}

void SocialInstance::ShowAchievements() {
  GamesService& service = games();
  if (service.signedIn()) service.showAchievements();
}

void SocialInstance::SignOut() {
  GamesService& service = games();
  if (service.signedIn()) service.signOut();
}

// When not signed in, the callback is dropped without being called, so a caller must not wait for
// an answer.
void SocialInstance::LoadScores(const std::string& board, ScoresCallback callback) {
  GamesService& service = games();
  if (service.signedIn()) service.loadScores(board, std::move(callback));
}

}  // namespace sv::game
