// Crediting granted coin packs: once per second, saved with the digest, then the panel
// closes; what arrives while blocked is dropped and logged.
#include <gtest/gtest.h>

#include "game/economy/PlayerMoney.hpp"
#include "game/economy/SettingKeys.hpp"
#include "game/economy/Shop.hpp"
#include "game/economy/Utilities.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"
#include "platform/storage/StoredSettings.hpp"

namespace sv::game {
namespace {

// Puts a wallet and a shop on one object and credits coins through the shop, which passes them to
// the wallet and closes its panel a second later. Frames last 0.125 s, which binary floating point
// holds exactly, so eight of them make one second without rounding.
class ShopTest : public ::testing::Test {
 protected:
  ShopTest() {
    GameObject* main = world.createObject("MAIN");
    wallet = main->addComponent<PlayerMoney>();
    shop = main->addComponent<Shop>();
    panel = world.createObject("ShopPanel");
    shop->shopGui = panel;
    frame();
  }
  void frame() { world.step(0.125); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }

  LogCapture log;
  World world;
  PlayerMoney* wallet = nullptr;
  Shop* shop = nullptr;
  GameObject* panel = nullptr;
};

TEST_F(ShopTest, ACreditIsSavedWithItsDigestAndTheSecondWithinASecondIsDroppedAndLogged) {
  shop->AddMoney(1000);
  EXPECT_EQ(wallet->GetMoney(), 1000);
  EXPECT_EQ(storedSettings(world).getInt(keys::money), 1000);
  EXPECT_EQ(storedSettings(world).getString(keys::moneyVerify), Utilities::Md5Sum("1000"));
  frames(4);
  shop->AddMoney(5000);
  EXPECT_EQ(wallet->GetMoney(), 1000);
  EXPECT_TRUE(log.contains("Shop: a credit of 5000 coins arrived while the shop was closing and was dropped"));
  // Seven frames, 0.875 s, have passed, so the panel is still open.
  frames(3);
  EXPECT_TRUE(panel->activeSelf());
  frame();  // one second after the first credit
  EXPECT_FALSE(panel->activeSelf());
  // False is the state in which a credit is accepted, as the next call shows: 1000 + 5000 = 6000.
  EXPECT_FALSE(shop->readyAddMoney);
  shop->AddMoney(5000);
  EXPECT_EQ(wallet->GetMoney(), 6000);
}

// The second is counted in scaled time: 40 frames at scale 0 add nothing to it, and eight at scale
// 1 complete it.
TEST_F(ShopTest, WhileTimeStandsStillThePanelStaysOpenAndCreditsStayBlocked) {
  world.setTimeScale(0.f);
  shop->AddMoney(1000);
  frames(40);
  shop->AddMoney(1000);
  EXPECT_EQ(wallet->GetMoney(), 1000);
  EXPECT_TRUE(panel->activeSelf());
  world.setTimeScale(1.f);
  frames(8);
  EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
}  // namespace sv::game
