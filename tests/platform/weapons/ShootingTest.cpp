// Bullets fly through the physics world: the first solid collider in range is hit, its hit
// reactions hear of it with the point, and the shooter's own colliders are never hit.
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/math/Quat.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/RaycastHit.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/weapons/ActionCamera.hpp"
#include "platform/weapons/Bullet.hpp"
#include "platform/weapons/Gun.hpp"
#include "platform/weapons/HitReaction.hpp"

namespace sv::test {

// A hit zone of the kind a game derives: records every hit it is told of.
class RecordingHit : public HitReaction {
  SV_COMPONENT(RecordingHit, HitReaction)
 public:
  std::vector<Vec3> points;
  std::vector<int> damages;
  void onHit(const RaycastHit& hit, Bullet& bullet) override {
    points.push_back(hit.point);
    damages.push_back(bullet.damage);
    HitReaction::onHit(hit, bullet);
  }
};
SV_REGISTER_COMPONENT(RecordingHit)

namespace {

constexpr double kFrame = 1.0 / 60.0;

class ShootingTest : public ::testing::Test {
 protected:
  // A 2 m box whose near face is at z = 9.
  GameObject* box(const char* name, Vec3 at, bool trigger = false) {
    GameObject* o = world.createObject(name);
    o->transform().setPosition(at);
    auto* c = o->addComponent<BoxCollider>();
    c->setSize({2.f, 2.f, 2.f});
    c->setIsTrigger(trigger);
    return o;
  }
  // A player capsule at the origin with a gun at its eye, aiming along +z.
  Gun* player() {
    GameObject* p = world.createObject("Player");
    p->addComponent<CapsuleCollider>();
    GameObject* g = world.createObject("Rifle", &p->transform());
    g->transform().setLocalPosition({0.f, 0.5f, 0.f});
    Gun* gun = g->addComponent<Gun>();
    gun->fireRate = 10.f;
    return gun;
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) world.step(kFrame);
  }
  World world;
};

TEST_F(ShootingTest, ABulletThatHitsAColliderWithAHitReactionCallsItWithTheHitPoint) {
  GameObject* target = box("Target", {0.f, 0.5f, 10.f});
  auto* zone = target->addComponent<RecordingHit>();
  Gun* gun = player();
  gun->bulletsPerShot = 3;  // no spread: all three hit the same point
  int hooks = 0;
  gun->onShot = [&](Bullet& b) {
    ++hooks;
    EXPECT_TRUE(b.hit());
  };
  run(2);  // the colliders join the physics world at its first step
  ASSERT_TRUE(gun->shoot());
  ASSERT_EQ(zone->points.size(), 3u);
  EXPECT_EQ(hooks, 3);
  for (Vec3 p : zone->points) {
    EXPECT_NEAR(p.z, 9.f, 1e-3f);
    EXPECT_NEAR(p.y, 0.5f, 1e-3f);
    EXPECT_NEAR(p.x, 0.f, 1e-3f);
  }
  EXPECT_EQ(zone->damages[0], Bullet().damage);
  EXPECT_EQ(zone->hitCount(), 3);
  run(1);
  EXPECT_EQ(world.findObjectOfType<Bullet>(), nullptr) << "spent bullets are removed";
}

TEST_F(ShootingTest, TheBaseReactionShowsTheImpactAtTheHitAndPlaysAHitSoundThere) {
  GameObject* target = box("Target", {0.f, 0.5f, 10.f});
  auto* zone = target->addComponent<RecordingHit>();
  zone->impactEffect = FunctionTemplate::make("Spark", [](World& w, Transform* parent) { return w.createObject("Spark", parent); });
  zone->impactLifeTime = 0.5f;
  zone->hitSounds = {std::make_shared<const AudioClip>(AudioClip::sine("kit-test-hit", 440.f, 0.2f))};
  Gun* gun = player();
  run(2);
  gun->shoot();
  ASSERT_EQ(zone->points.size(), 1u);
  GameObject* spark = world.find("Target/Spark");
  ASSERT_NE(spark, nullptr) << "the impact rides on the hit object";
  EXPECT_NEAR(spark->transform().position().z, 9.f, 1e-3f);
  EXPECT_NEAR(glm::dot(spark->transform().forward(), Vec3(0.f, 0.f, -1.f)), 1.f, 1e-4f) << "it faces out of the face";

  zone->playHitSoundAtPoint(zone->points[0]);
  GameObject* sound = world.find("Hit sound");
  ASSERT_NE(sound, nullptr);
  EXPECT_TRUE(sound->getComponent<AudioSource>()->isPlaying());
  EXPECT_NEAR(sound->transform().position().z, 9.f, 1e-3f);
  run(40);  // the clip lasts 0.2 s and the impact 0.5 s
  EXPECT_EQ(world.find("Hit sound"), nullptr);
  EXPECT_EQ(world.find("Target/Spark"), nullptr);

  // A plain surface whose reaction is the base alone sounds by itself when told to.
  GameObject* ground = box("Ground", {0.f, 0.5f, -10.f});
  auto* dirt = ground->addComponent<HitReaction>();
  dirt->hitSounds = zone->hitSounds;
  dirt->soundOnHit = true;
  gun->transform().setRotation(Quat::lookRotation(-vec3::forward));
  run(2);
  ASSERT_TRUE(gun->shoot());
  ASSERT_EQ(dirt->hitCount(), 1);
  EXPECT_NE(world.find("Hit sound"), nullptr);
}

TEST_F(ShootingTest, TriggersAreShotThroughAndTargetsBeyondRangeAreMissed) {
  GameObject* far = box("Far", {0.f, 0.5f, 10.f});
  auto* zone = far->addComponent<RecordingHit>();
  GameObject* mist = box("Mist", {0.f, 0.5f, 5.f}, true);
  auto* mistZone = mist->addComponent<RecordingHit>();
  Gun* gun = player();
  Bullet* last = nullptr;
  gun->onShot = [&](Bullet& b) { last = &b; };
  run(2);
  gun->shoot();
  EXPECT_EQ(zone->points.size(), 1u);
  EXPECT_TRUE(mistZone->points.empty());

  // The same shot with a bullet that reaches 5 m only.
  auto shortRange = FunctionTemplate::make("ShortBullet", [](World& w, Transform* parent) {
    GameObject* o = w.createObject("ShortBullet", parent);
    o->addComponent<Bullet>()->range = 5.f;
    return o;
  });
  gun->bulletTemplate = shortRange;
  run(10);
  ASSERT_TRUE(gun->shoot());
  ASSERT_NE(last, nullptr);
  EXPECT_FALSE(last->hit());
  EXPECT_EQ(zone->points.size(), 1u);
}

TEST_F(ShootingTest, AHitPushesADynamicBodyAlongTheShot) {
  GameObject* crate = box("Crate", {0.f, 0.5f, 10.f});
  crate->addComponent<Rigidbody>()->setUseGravity(false);
  Gun* gun = player();
  run(2);
  gun->shoot();
  run(3);
  Vec3 v = crate->getComponent<Rigidbody>()->velocity();
  EXPECT_GT(v.z, 0.5f);
  EXPECT_NEAR(v.x, 0.f, 0.05f);
}

TEST_F(ShootingTest, HitReactionRootIsTheTopOfItsHierarchyUnlessSet) {
  GameObject* animal = world.createObject("Animal");
  GameObject* body = world.createObject("Body", &animal->transform());
  GameObject* head = world.createObject("Head", &body->transform());
  auto* headZone = head->addComponent<HitReaction>();
  EXPECT_EQ(headZone->root.get(), animal);

  GameObject* other = world.createObject("Other");
  auto* set = world.createObject("Zone", &other->transform())->addComponent<HitReaction>();
  EXPECT_EQ(set->root.get(), other);
}

TEST_F(ShootingTest, ABulletOfAnActionShotFollowsItsPathThenFramesWhatWasHit) {
  GameObject* animal = box("Animal", {0.f, 0.5f, 10.f});
  animal->addComponent<HitReaction>()->marksHit = true;
  GameObject* wall = box("Wall", {0.f, 0.5f, -10.f});
  wall->addComponent<HitReaction>();  // marks nothing: no action for a bullet in the dust
  auto* cam = world.createObject("ActionCam")->addComponent<ActionCamera>();
  cam->flightSeconds = 0.5f;
  cam->presets = {ActionPreset{{0.f, 1.f, -4.f}, 1.f, 0.f}, ActionPreset{{2.f, 0.f, 0.f}, 1.f, 0.f}};
  cam->presetIndex = 0;
  Gun* gun = player();
  gun->bulletTemplate = FunctionTemplate::make("ActionBullet", [](World& w, Transform* parent) {
    GameObject* o = w.createObject("ActionBullet", parent);
    o->addComponent<Bullet>()->actionCamera = true;
    return o;
  });
  run(2);
  gun->transform().setRotation(Quat::lookRotation(-vec3::forward));
  gun->shoot();
  run(1);
  EXPECT_FALSE(cam->playing()) << "the wall marks no hits";
  gun->transform().setRotation(Quat::lookRotation(vec3::forward));
  run(90);
  gun->shoot();
  ASSERT_TRUE(cam->playing());
  EXPECT_EQ(cam->lookAtRoot.get(), animal);
  EXPECT_EQ(cam->lookAtTarget.get(), animal);
  EXPECT_EQ(gun->markedHits(), 1);
  EXPECT_TRUE(gun->hitMarkerShown());
  // In flight the camera rides the bullet's path between the gun and the animal.
  run(15);
  Vec3 p = cam->transform().position();
  EXPECT_GT(p.z, 0.5f);
  EXPECT_LT(p.z, 9.f);
  // Then preset 0: 4 m back along the shot and 1 m up, looking at the animal.
  run(20);
  p = cam->transform().position();
  EXPECT_NEAR(p.z, 6.f, 1e-3f);
  EXPECT_NEAR(p.y, 1.5f, 1e-3f);
  EXPECT_FALSE(gun->hitMarkerShown()) << "the marker shows for a moment only";
  run(60);  // its preset lasts one second after the flight
  EXPECT_FALSE(cam->playing());
}

}  // namespace
}  // namespace sv::test
