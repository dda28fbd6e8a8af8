// The games-service components: registration and sign-in of the instance, forwarding,
// and the persistent sign-in helper.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/social/GPGSIds.hpp"
#include "game/social/Social2.hpp"
#include "game/social/SocialHelper.hpp"
#include "game/social/SocialInstance.hpp"
#include "platform/core/World.hpp"
#include "platform/services/Services.hpp"

namespace sv::game {
namespace {

// Runs the games-service components in a small world and checks what GamesService ends up with:
// signed in or not, which screen was opened, which score was kept. A sign-in begun in one call is
// finished by stepping frames, so tests look at signingIn() straight after the call and at
// signedIn() after frames(). SocialInstance is reached through static members that outlive a
// single object, while the world and its service are new for each test.
class Social : public ::testing::Test {
 protected:
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(1.0 / 60.0);
  }
  // The returned component is already registered, and with autoConnect already signing in, though
  // no frame has run: creation happens in endBuild().
  SocialInstance* addInstance(bool autoConnect) {
    // Fields are set before creation, as a scene file does.
    world.beginBuild();
    auto* s = world.createObject("Social")->addComponent<SocialInstance>();
    s->autoConnect = autoConnect;
    world.endBuild();
    return s;
  }
  World world;
  // Obtained from world, which therefore has to stay declared above it: members are initialised in
  // order of declaration.
  GamesService& games = world.service<Services>().games();
};

TEST_F(Social, InstanceRegistersWhenCreatedAndSignsInOnlyWithAutoConnect) {
  for (bool autoConnect : {true, false}) {
    SCOPED_TRACE(autoConnect);
    // The second pass must start signed out, or the first pass's sign-in would be taken for its
    // own.
    games.signOut();
    std::vector<bool> told;
    const int token = SocialInstance::onAuthResult.subscribe([&](bool ok) { told.push_back(ok); });
    SocialInstance* s = addInstance(autoConnect);
    EXPECT_EQ(SocialInstance::Instance.get(), s);
    EXPECT_EQ(games.signingIn(), autoConnect);
    frames(3);
    EXPECT_EQ(games.signedIn(), autoConnect);
    EXPECT_EQ(told, autoConnect ? std::vector<bool>{true} : std::vector<bool>{});
    // The event is static and the lambda refers to told, which ends with this pass; left
    // subscribed, a later sign-in would write to a dead vector.
    SocialInstance::onAuthResult.unsubscribe(token);
    world.destroyImmediate(&s->gameObject());
    EXPECT_EQ(SocialInstance::Instance.get(), nullptr);
  }
}

TEST_F(Social, ReportedScoresReachTheLeaderboardOnlyForASignedInPlayer) {
  games.setSignInOutcome(false);
  SocialInstance* s = addInstance(true);
  frames(2);
  s->ReportScore(std::string(GPGSIds::leaderboard_best_hunters), std::int64_t{40});
  EXPECT_FALSE(games.bestScore(GPGSIds::leaderboard_best_hunters));

  games.setSignInOutcome(true);
  s->Connect();
  frames(2);
  ASSERT_TRUE(games.signedIn());
  s->ReportScore(std::string(GPGSIds::leaderboard_best_hunters), std::int64_t{40});
  EXPECT_EQ(games.bestScore(GPGSIds::leaderboard_best_hunters), 40);
}

TEST_F(Social, HelperForwardsToTheInstanceAndDoesNothingWithoutOne) {
  auto* helper = world.createObject("Buttons")->addComponent<SocialHelper>();
  // Signed in directly at the service, so the missing instance is the one reason left for no
  // screen to open.
  games.signIn();
  frames(2);
  world.sendMessage(helper->gameObject(), "ShowLeaderboards");
  EXPECT_EQ(games.screensOpened(), 0);

  addInstance(false);
  world.sendMessage(helper->gameObject(), "ShowLeaderboards");
  EXPECT_EQ(games.screen(), GamesService::Screen::Leaderboards);
  helper->SignOut();
  EXPECT_FALSE(games.signedIn());
}

TEST_F(Social, InstanceOpensScreensOnlyForASignedInPlayer) {
  SocialInstance* s = addInstance(false);
  s->ShowAchievements();
  s->ShowLeaderboards();
  EXPECT_EQ(games.screensOpened(), 0);
  games.signIn();
  frames(2);
  s->ShowLeaderboard("board");  // opens nothing, signed in or not
  EXPECT_EQ(games.screensOpened(), 0);
  s->ShowAchievements();
  EXPECT_EQ(games.screen(), GamesService::Screen::Achievements);
}

TEST_F(Social, FirstSocial2SurvivesSceneLoadsAndLaterCopiesRemoveThemselves) {
  world.scenes().add("menu", [](World& w) { w.createObject("Social2")->addComponent<Social2>(); });
  world.scenes().load("menu");
  frames(1);
  Social2* first = Social2::Instance();
  ASSERT_NE(first, nullptr);

  world.scenes().load("menu");  // the menu again: its copy goes, the first stays
  frames(2);
  EXPECT_EQ(Social2::Instance(), first);
  EXPECT_EQ(world.findObjectsOfType<Social2>(true).size(), 1u);
  EXPECT_TRUE(first->gameObject().activeInHierarchy());
}

TEST_F(Social, Social2SignsInForTheAchievementsScreenAndOpensItInTheSameCall) {
  auto* s = world.createObject("Social2")->addComponent<Social2>();
  s->ShowLeaderboard();
  EXPECT_TRUE(games.signingIn());
  EXPECT_EQ(games.screensOpened(), 0) << "the leaderboard call only signs in";
  frames(2);
  // Signed out again so that the achievements call has to begin a sign-in of its own; the screen
  // is then open while that sign-in is still running.
  games.signOut();

  s->ShowAchievements();
  EXPECT_TRUE(games.signingIn());
  EXPECT_EQ(games.screen(), GamesService::Screen::Achievements);
}

}  // namespace
}  // namespace sv::game
