// Hit zones turn bullets into damage to the animal (three times as much through the head)
// and always let the kit's base reaction run; carcass pickup zones collect their animal.
#include <gtest/gtest.h>

#include "game/animals/Damage.hpp"
#include "game/animals/Hit_Body.hpp"
#include "game/animals/Hit_Head.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/weapons/Bullet.hpp"
#include "tests/game/level/HuntLevel.hpp"

namespace sv::game::test {
namespace {

const Vec3 kAt(300.f, 0.f, 300.f);

// Animal 0 stands idle at kAt with a head zone in front and a body zone round its capsule.
HuntSetup zonedAnimals() {
  HuntSetup s;
  s.tune = [](Enemy2& e, int) {
    // Idle and kinematic: the bullets' push does not turn it between shots.
    e.anims = {"idle"};
    e.getComponent<Rigidbody>()->setIsKinematic(true);
    World& w = e.world();
    e.body->setCenter(Vec3(0.f, 1.f, 0.f));
    e.body->setRadius(0.3f);
    e.body->setHeight(1.f);
    GameObject* head = w.createObject("Head", &e.transform());
    head->transform().setLocalPosition(Vec3(0.f, 1.5f, 1.f));
    head->addComponent<SphereCollider>()->setRadius(0.3f);
    head->addComponent<Hit_Head>()->root = &e.gameObject();
    GameObject* torso = w.createObject("Torso", &e.transform());
    torso->transform().setLocalPosition(Vec3(0.f, 1.f, 0.f));
    torso->addComponent<BoxCollider>()->setSize(Vec3(1.2f, 1.2f, 1.6f));
    torso->addComponent<Hit_Body>()->root = &e.gameObject();
  };
  return s;
}

// A bullet fired along +x from five units left of `target`.
bool fireAt(HuntLevel& level, Vec3 target) {
  GameObject* shot = level.world.createObject("Bullet");
  shot->transform().setPosition(target - Vec3(5.f, 0.f, 0.f));
  shot->transform().setRotation(Quat::lookRotation(vec3::right));
  return shot->addComponent<Bullet>()->fire();
}

class HitZones : public ::testing::Test {
 protected:
  void SetUp() override {
    level.frame();
    level.place(*level.animal(0), kAt);
    level.place(*level.animal(1), Vec3(900.f, 0.f, 900.f));
    level.frame();
  }
  HuntLevel level{zonedAnimals()};
};

TEST_F(HitZones, HeadDamageIsThreeTimesBodyDamage) {
  Enemy2& e = *level.animal(0);
  ASSERT_TRUE(fireAt(level, kAt + Vec3(0.f, 1.5f, 1.f)));
  EXPECT_EQ(e.hp, 70);
  EXPECT_EQ(e.transform().find("Head")->gameObject().getComponent<Hit_Head>()->hitCount(), 1);
  level.place(e, kAt);
  level.frame();
  ASSERT_TRUE(fireAt(level, kAt + Vec3(0.f, 1.f, 0.f)));
  EXPECT_EQ(e.hp, 60);
  EXPECT_EQ(e.transform().find("Torso")->gameObject().getComponent<Hit_Body>()->hitCount(), 1);
}

TEST_F(HitZones, AHitOnADeadAnimalOnlySoundsAndShows) {
  Enemy2& e = *level.animal(0);
  e.ApplyDamage(100, Vec3(0.f));
  level.place(e, kAt);
  level.frame();
  ASSERT_TRUE(fireAt(level, kAt + Vec3(0.f, 1.f, 0.f)));
  EXPECT_EQ(e.hp, 0);
  EXPECT_EQ(e.transform().find("Torso")->gameObject().getComponent<Hit_Body>()->hitCount(), 1);
}

TEST_F(HitZones, AZoneWhoseRootIsNoAnimalStillReacts) {
  GameObject* rock = level.world.createObject("Rock");
  rock->transform().setPosition(Vec3(600.f, 0.f, 600.f));
  rock->addComponent<BoxCollider>();
  auto* zone = rock->addComponent<Hit_Body>();
  level.frame();
  ASSERT_TRUE(fireAt(level, Vec3(600.f, 0.f, 600.f)));
  EXPECT_EQ(zone->hitCount(), 1);
}

TEST_F(HitZones, PickupZoneCollectsItsAnimalAliveOrDeadButNotWhileHidden) {
  Enemy2& e = *level.animal(0);
  e.moneyAward = 300;
  GameObject* pad = level.world.createObject("Pad");
  pad->addComponent<BoxCollider>()->setIsTrigger(true);
  auto* zone = pad->addComponent<Damage>();
  zone->rootObject = &e.gameObject();
  level.controller->ExitCar();
  Collider& feet = *level.player()->getComponent<CapsuleCollider>();
  zone->onTriggerEnter(*level.animal(1)->body);  // not the player
  EXPECT_EQ(level.money(), 0);
  zone->onTriggerEnter(feet);  // alive
  EXPECT_EQ(level.money(), 300);
  EXPECT_FALSE(e.gameObject().activeSelf());
  zone->onTriggerEnter(feet);  // hidden, waiting for its respawn
  EXPECT_EQ(level.money(), 300);
  level.seconds(5.1);
  e.ApplyDamage(100, Vec3(0.f));
  zone->onTriggerEnter(feet);  // dead
  EXPECT_EQ(level.money(), 600);
}

// A zone inside the animal: one contact reaches the zone and the animal's own handler in the
// same step, and two colliders of the player can reach the zone together. The carcass pays once.
TEST_F(HitZones, AZoneInsideTheCarcassAndTheCarcassItselfPayOnceForOneContact) {
  Enemy2& e = *level.animal(0);
  e.moneyAward = 300;
  GameObject* inner = level.world.createObject("CarcassZone", &e.transform());
  inner->addComponent<SphereCollider>()->setIsTrigger(true);
  auto* zone = inner->addComponent<Damage>();
  zone->rootObject = &e.gameObject();
  level.controller->ExitCar();
  e.ApplyDamage(1000, Vec3(0.f));
  Collider& feet = *level.player()->getComponent<CapsuleCollider>();
  zone->onTriggerEnter(feet);
  e.onTriggerEnter(feet);  // the same contact, delivered to the animal after the zone
  zone->onTriggerEnter(feet);
  EXPECT_EQ(level.money(), 300);
  EXPECT_TRUE(e.collected());
}

}  // namespace
}  // namespace sv::game::test
