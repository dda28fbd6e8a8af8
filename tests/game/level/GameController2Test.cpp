// The hunting level controller: the chosen car and the hidden player on foot at creation,
// driving and walking, shots passed on to the animals, rewards, the attack and the game
// over; and the car's entrance zone.
#include <gtest/gtest.h>

#include <array>

#include "game/economy/PlayerMoney.hpp"
#include "game/economy/SettingKeys.hpp"
#include "platform/storage/StoredSettings.hpp"
#include "game/economy/Utilities.hpp"
#include "game/level/CarEntrance.hpp"
#include "game/level/FPSInputController.hpp"
#include "platform/input/Input.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/ui/Text.hpp"
#include "platform/vehicle/CarCamera.hpp"
#include "platform/vehicle/CarController.hpp"
#include "platform/weapons/Gun.hpp"
#include "platform/weapons/GunHolder.hpp"
#include "tests/game/level/HuntLevel.hpp"

namespace sv::game::test {
namespace {

// Holds the key for one frame and lets it go for the next, so a call costs two frames and covers
// actions bound to either the press or the release.
void release(HuntLevel& level, Key key) {
  Input& input = level.world.service<Input>();
  input.keyEvent(key, true);
  level.frame();
  input.keyEvent(key, false);
  level.frame();
}

Vec3 exitPosition(const HuntLevel& level) { return level.controller->exitPoint()->position(); }

// No frame is stepped here, so everything checked is the work of creation alone. A missing setting
// silently means car 0, while a stored index outside the level's cars also falls back to car 0 but
// logs one warning.
TEST(GameController2, CreatesTheStoredCarAtItsSpawnPointAndTheHiddenPlayerAtTheOrigin) {
  struct Case {
    std::optional<int> stored;
    const char* car;
    bool warned;
  };
  const std::array<Case, 4> cases{{
      {std::nullopt, "Car0", false},
      {1, "Car1", false},
      {2, "Car0", true},   // a car this level does not have
      {-1, "Car0", true},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.car);
    HuntLevel level({.selectedCar = c.stored});
    GameObject* car = level.controller->playerCar.get();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->name(), c.car);
    EXPECT_TRUE(car->activeSelf());
    EXPECT_EQ(car->transform().position(), Vec3(50.f, 0.f, 60.f));
    EXPECT_LT(Quat::angle(car->transform().rotation(), Quat::euler(0.f, 90.f, 0.f)), 0.01f);
    GameObject* player = level.player();
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->activeSelf());
    EXPECT_EQ(player->transform().position(), Vec3(0.f));
    // The count is compared with zero as well, so a valid or missing setting must leave the log
    // without this warning.
    EXPECT_EQ(level.log.count("GameController2: SelectedCarIndex " + std::to_string(c.stored.value_or(0)) +
                              " is not a car of this level, car 0 is used"),
              c.warned ? 1u : 0u);
    // Creation only places the car and the player; entering the car is left to the first frames.
    EXPECT_FALSE(level.controller->playerInCar);
  }
}

TEST(GameController2, FirstFrameStartsInTheCar) {
  HuntLevel level;
  level.world.setTimeScale(0.f);  // creation sets it back to 1 on the next load
  level.world.scenes().reload();
  level.frame();
  EXPECT_EQ(level.world.time().timeScale, 1.f);
  level.frame();
  // The reload creates a new controller, so it is taken from Instance and not from the pointer the
  // level held before.
  GameController2& gc = *GameController2::Instance;
  EXPECT_TRUE(gc.playerInCar);
  EXPECT_TRUE(level.panel("CarGui")->activeSelf());
  EXPECT_FALSE(level.panel("FpsGui")->activeSelf());
  ASSERT_NE(gc.exitPoint(), nullptr);
  EXPECT_EQ(gc.exitPoint()->gameObject().name(), "Entrance");
  EXPECT_EQ(level.panel("CarCamera")->getComponent<CarCamera>()->target.get(), &gc.playerCar->transform());
}

// The hidden player is moved to the exit point each time a frame runs, so leaving the car needs no
// search for a place: after the car jumps to (400, 0, 700), Q puts the player within 3 units of
// it.
TEST(GameController2, OnFootPlayerFollowsTheExitPointWhileDriving) {
  HuntLevel level;
  level.frame();
  GameObject* car = level.controller->playerCar.get();
  car->transform().setPosition(Vec3(400.f, 0.f, 700.f));
  level.frame();
  EXPECT_EQ(level.player()->transform().position(), exitPosition(level));
  release(level, Key::Q);
  EXPECT_FALSE(level.controller->playerInCar);
  EXPECT_TRUE(level.player()->activeSelf());
  EXPECT_LT(distance(level.player()->transform().position(), Vec3(400.f, 0.f, 700.f)), 3.f);
  EXPECT_FALSE(level.panel("CarGui")->activeSelf());
  EXPECT_TRUE(level.panel("FpsGui")->activeSelf());
  EXPECT_FALSE(level.panel("CarCamera")->activeSelf());
  // Leaving must also shut the car down; with the throttle kept or control left on, it could drive
  // away without its driver.
  CarController* drive = car->getComponent<CarController>();
  EXPECT_FALSE(drive->controlEnabled());
  EXPECT_FALSE(drive->engineRunning());
  EXPECT_EQ(drive->throttleInput, 0.f);
}

// Entering by key does not depend on the entrance zone: the player stands roughly 1195 units from
// the car's spawn point and E still works.
TEST(GameController2, EFarFromTheCarEntersAtOnce) {
  HuntLevel level;
  level.frame();
  release(level, Key::Q);
  level.player()->transform().setPosition(Vec3(900.f, 0.f, 900.f));
  release(level, Key::E);
  EXPECT_TRUE(level.controller->playerInCar);
  EXPECT_FALSE(level.player()->activeSelf());
  EXPECT_TRUE(level.panel("CarCamera")->activeSelf());
  EXPECT_TRUE(level.panel("CarGui")->activeSelf());
  EXPECT_FALSE(level.panel("FpsGui")->activeSelf());
  CarController* drive = level.controller->playerCar->getComponent<CarController>();
  EXPECT_TRUE(drive->controlEnabled());
  // Only two frames have passed since the key went down, so the engine may still be starting;
  // either state is accepted.
  EXPECT_TRUE(drive->engineStarting() || drive->engineRunning());
}

// The second controller is given real prefabs, so its empty player and car show that it declined
// to create them, not that it had nothing to create from.
TEST(GameController2, ASecondControllerRemovesItselfAndCreatesNothing) {
  HuntLevel level;
  level.frame();
  GameController2* first = level.controller;
  level.world.beginBuild();
  GameObject* other = level.world.createObject("OtherController");
  auto* second = other->addComponent<GameController2>();
  second->playerFirstPersonPrefab = first->playerFirstPersonPrefab;
  second->playerCarPrefab = first->playerCarPrefab;
  level.world.endBuild();
  EXPECT_EQ(GameController2::Instance.get(), first);
  // The duplicate is switched off as soon as the build ends, but its object is only gone after the
  // next frame. Instance must stay with the first controller at both points.
  EXPECT_FALSE(other->activeSelf());
  EXPECT_EQ(second->playerFirstPerson.get(), nullptr);
  EXPECT_EQ(second->playerCar.get(), nullptr);
  level.frame();
  EXPECT_EQ(level.world.find("OtherController"), nullptr);
  EXPECT_EQ(GameController2::Instance.get(), first);
}

// The game over is timed from the first attack. The second one, a second later, may show the
// damage panel again but must neither switch guns nor restart or repeat the countdown.
TEST(GameController2, ASecondAttackStartsNoSecondGameOver) {
  HuntLevel level;
  level.frame();
  release(level, Key::Q);
  GunHolder* guns = level.player()->getComponent<GunHolder>();
  level.controller->PlayerDamaged();
  EXPECT_TRUE(level.shown("Damaged"));
  EXPECT_EQ(guns->currentIndex, 1);
  level.seconds(1.0);
  // Hidden by hand so that the next check can only pass if the second attack shows the panel
  // again.
  level.panel("Damaged")->setActive(false);
  level.controller->PlayerDamaged();
  EXPECT_TRUE(level.shown("Damaged"));
  EXPECT_EQ(guns->currentIndex, 1);  // no further gun
  level.seconds(1.0);
  // Two seconds after the first attack time still runs; the stop comes within the next 0.2 s.
  EXPECT_EQ(level.world.time().timeScale, 1.f);
  level.seconds(0.2);  // 2.1 s after the first attack
  EXPECT_EQ(level.world.time().timeScale, 0.f);
  EXPECT_TRUE(level.shown("GameOver"));
  EXPECT_TRUE(level.shown("Statistics"));
  EXPECT_FALSE(level.shown("Damaged"));
  EXPECT_FALSE(level.shown("BackStats"));
  EXPECT_FALSE(level.player()->getComponent<FPSInputController>()->enabled());
  // Looks at all guns under the player, since switching to another one must not give back a
  // working weapon.
  for (Gun* gun : level.player()->getComponentsInChildren<Gun>(true)) EXPECT_FALSE(gun->active);
  // Only one game over: had the second attack started another, it would show the panels
  // again after they were hidden.
  level.panel("GameOver")->setActive(false);
  // The game over stopped time, so it has to run again for a stray second countdown to finish. One
  // begun by the second attack would be due about 3 s after the first, well inside these two
  // seconds.
  level.world.setTimeScale(1.f);
  level.seconds(2.0);
  EXPECT_FALSE(level.shown("GameOver"));
}

// Here the attack comes while the player is still in the car. Frames go on being stepped at time
// scale 0, and the controller must still read its keys in them.
TEST(GameController2, KeysStillActAfterTheGameOver) {
  HuntLevel level;
  level.frame();
  level.controller->PlayerDamaged();
  level.seconds(2.2);
  ASSERT_EQ(level.world.time().timeScale, 0.f);
  release(level, Key::Q);
  EXPECT_FALSE(level.controller->playerInCar);
}

// The two rewards add up to 290 in the wallet and in the store, with the digest taken of the
// total. Each reward still gets its own message, in the order paid.
TEST(GameController2, RewardPaysTheWalletAndFloatsPlusTheAmount) {
  HuntLevel level;
  level.frame();
  level.controller->PlayerReward(250);
  level.controller->PlayerReward(40);
  EXPECT_EQ(level.money(), 290);
  Settings& store = storedSettings(level.world);
  EXPECT_EQ(store.getInt(keys::money), 290);
  EXPECT_EQ(store.getString(keys::moneyVerify), Utilities::Md5Sum("290"));
  const auto& messages = level.panel("Messages")->transform().children();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0]->gameObject().getComponent<Text>()->text, "+250");
  EXPECT_EQ(messages[1]->gameObject().getComponent<Text>()->text, "+40");
}

TEST(GameController2, EveryBulletReachesEveryAnimalStillThere) {
  HuntLevel level({.animalCount = 3});
  level.frame();
  // Removes the middle animal, so the shot has to pass over a destroyed entry and still reach the
  // one behind it.
  level.world.destroyImmediate(&level.animal(1)->gameObject());
  level.controller->PlayerShoot();
  EXPECT_TRUE(level.animal(0)->isPanicking());
  EXPECT_TRUE(level.animal(2)->isPanicking());
}

// The trigger handlers are called directly, so no physics step or real overlap is needed. The
// player has to leave the car first, because the player object is inactive while driving.
TEST(CarEntrance, ShowsTheEnterButtonOnlyForThePlayerOnFoot) {
  HuntLevel level;
  level.frame();
  CarEntrance& zone = *level.controller->exitPoint()->gameObject().getComponent<CarEntrance>();
  Collider& animal = *level.animal(0)->body;
  zone.onTriggerEnter(animal);
  EXPECT_FALSE(zone.playerInside());
  EXPECT_FALSE(level.shown("EnterCar"));
  release(level, Key::Q);
  Collider& feet = *level.player()->getComponent<CapsuleCollider>();
  zone.onTriggerEnter(feet);
  EXPECT_TRUE(zone.playerInside());
  EXPECT_TRUE(level.shown("EnterCar"));
  // An animal walking out must not hide the button while the player is still inside; the zone has
  // to check who left, just as it checks who entered.
  zone.onTriggerExit(animal);
  EXPECT_TRUE(level.shown("EnterCar"));
  zone.onTriggerExit(feet);
  EXPECT_FALSE(zone.playerInside());
  EXPECT_FALSE(level.shown("EnterCar"));
}

}  // namespace
}  // namespace sv::game::test
