// The local stand-ins for a phone's advert network and store: adverts that count down and
// reward, close early or are not there, their panel, and coin packs granted without payment
// a frame later to whatever object the pack names.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/services/RewardedAdPanel.hpp"
#include "platform/services/Services.hpp"
#include "platform/services/StorePack.hpp"
#include "platform/ui/Text.hpp"

namespace sv {
namespace {

// Counts what the store's grants deliver.
class Till : public Behaviour {
  SV_COMPONENT(Till, Behaviour)
 public:
  std::vector<int> credits;
  void Credit(int coins) { credits.push_back(coins); }
  static void describe(Describe<Till>& d) { d.method("Credit", &Till::Credit); }
};
SV_REGISTER_COMPONENT(Till)

constexpr double kFrame = 0.25;

TEST(RewardedAds, AnAdvertEndsOnceAsTheViewerOrTheScriptDecides) {
  struct Case {
    const char* what;
    bool available;
    bool closeAtOnce;
    std::vector<AdOutcome> scripted;
    AdOutcome outcome;
    int frames;  // until it is reported
  };
  const std::array<Case, 5> cases{{
      {"watched to the end", true, false, {}, AdOutcome::Rewarded, 12},
      {"closed early", true, true, {}, AdOutcome::Closed, 1},
      {"none available", false, false, {}, AdOutcome::Unavailable, 1},
      {"scripted refusal, even when watched", true, false, {AdOutcome::Closed}, AdOutcome::Closed, 12},
      {"scripted grant, even when closed", true, true, {AdOutcome::Rewarded}, AdOutcome::Rewarded, 12},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    RewardedAds& ads = world.service<Services>().ads();
    ads.setAvailable(c.available);
    for (AdOutcome o : c.scripted) ads.scriptNext(o);
    std::vector<AdOutcome> got;
    EXPECT_TRUE(ads.show("test", [&](AdOutcome o) { got.push_back(o); }));
    EXPECT_FALSE(ads.show("second", [&](AdOutcome o) { got.push_back(o); })) << "one at a time";
    EXPECT_TRUE(got.empty()) << "never from inside show()";
    if (c.closeAtOnce) ads.close();
    int frames = 0;
    while (got.empty() && frames < 40) {
      world.step(kFrame);
      ++frames;
    }
    EXPECT_EQ(frames, c.frames);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], c.outcome);
    EXPECT_FALSE(ads.showing());
    world.step(kFrame);
    EXPECT_EQ(got.size(), 1u) << "reported once";
  }
}

TEST(RewardedAds, ThePanelShowsTheCountdownWhileAnAdvertPlaysAndClosesIt) {
  World world;
  GameObject* host = world.createObject("Overlay");
  GameObject* panel = world.createObject("Advert", &host->transform());
  panel->setActive(false);
  Text* countdown = world.createObject("Countdown", &host->transform())->addComponent<Text>();
  auto* face = host->addComponent<RewardedAdPanel>();
  face->panel = panel;
  face->countdownText = countdown;
  world.step(kFrame);
  EXPECT_FALSE(panel->activeSelf());
  RewardedAds& ads = world.service<Services>().ads();
  AdOutcome outcome = AdOutcome::Unavailable;
  ads.show("test", [&](AdOutcome o) { outcome = o; });
  world.step(kFrame);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(countdown->text, "Reward in 3");
  for (int i = 0; i < 4; ++i) world.step(kFrame);
  EXPECT_EQ(countdown->text, "Reward in 2");
  face->Close();
  world.step(kFrame);
  world.step(kFrame);
  EXPECT_EQ(outcome, AdOutcome::Closed);
  EXPECT_FALSE(panel->activeSelf());
}

TEST(CoinStore, APackIsGrantedAFrameLaterToItsReceiverAndADeclinedOneNever) {
  World world;
  Till* till = world.createObject("MAIN")->addComponent<Till>();
  auto* pack = world.createObject("Pack")->addComponent<StorePack>();
  pack->productId = "coins_1000";
  pack->coins = 1000;
  pack->grantTarget = &till->gameObject();
  pack->grantMethod = "Credit";
  world.step(kFrame);
  pack->Purchase();
  EXPECT_TRUE(till->credits.empty());
  world.step(kFrame);
  EXPECT_EQ(till->credits, std::vector<int>{1000});
  CoinStore& store = world.service<Services>().store();
  EXPECT_EQ(store.granted(), std::vector<std::string>{"coins_1000"});
  store.setDeclining(true);
  pack->Purchase();
  world.step(kFrame);
  EXPECT_EQ(till->credits.size(), 1u);
  // A receiver gone by the time of the grant: nothing is delivered, nothing breaks.
  store.setDeclining(false);
  pack->Purchase();
  world.destroyImmediate(&till->gameObject());
  world.step(kFrame);
  EXPECT_EQ(store.granted().size(), 2u);
}

}  // namespace
}  // namespace sv
