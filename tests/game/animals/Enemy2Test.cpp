// Animal behaviour: thinking and wandering, flight from shots and from a near player, the
// lion's charge and strike, death, collection of the carcass and the respawn.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "game/economy/PlayerMoney.hpp"
#include "platform/animation/Animation.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/TerrainCollider.hpp"
#include "platform/render/Camera.hpp"
#include "tests/game/level/HuntLevel.hpp"

namespace sv::game::test {
namespace {

// Animals that stay where they are put, so that distances are exact.
HuntSetup standingStill(std::function<void(Enemy2&, int)> more = {}) {
  HuntSetup s;
  s.tune = [more](Enemy2& e, int i) {
    e.walkSpeed = 0.f;
    e.runSpeed = 0.f;
    if (more) more(e, i);
  };
  return s;
}

// The player on foot, standing at a known place.
void playerOnFootAt(HuntLevel& level, Vec3 at) {
  level.controller->ExitCar();
  level.player()->transform().setPosition(at);
}

bool inMap(Vec3 p) { return p.x >= 0.f && p.x < 1000.f && p.z >= 0.f && p.z < 1000.f; }

TEST(Enemy2, ChoosesItsFirstTargetAndClipOnItsFirstFrame) {
  HuntLevel level;
  Enemy2& e = *level.animal(0);
  EXPECT_EQ(e.currentAnimationName(), "");
  level.frame();
  EXPECT_TRUE(inMap(e.targetPosition));
  EXPECT_GE(e.timethink, 2.1f - 0.11f);
  EXPECT_LE(e.timethink, 10.f);
  const std::string& clip = e.currentAnimationName();
  EXPECT_TRUE(clip == "idle" || clip == "walk" || clip == "run") << clip;
}

TEST(Enemy2, AShotHeardWhileFleeingChangesNothing) {
  HuntLevel level;
  level.frame();
  Enemy2& e = *level.animal(0);
  e.Shoot();
  EXPECT_TRUE(e.isPanicking());
  EXPECT_EQ(e.currentAnimationName(), "run");
  EXPECT_FLOAT_EQ(e.timethink, 10.f);
  const Vec3 goal = e.targetPosition;
  level.seconds(1.0);
  const float left = e.timethink;
  e.Shoot();
  EXPECT_EQ(e.targetPosition, goal);
  EXPECT_FLOAT_EQ(e.timethink, left);
  level.seconds(left + 0.1);  // the first flight's think time runs out: it wanders again
  EXPECT_FALSE(e.isPanicking());
}

TEST(Enemy2, ProximityIsStrictAndTheStrikeInclusive) {
  struct Case {
    const char* what;
    Animal kind;
    bool inCar;
    float distance;
    const char* clip;  // "" when nothing happened
    bool struck;
  };
  const std::array<Case, 7> cases{{
      {"lion just outside the range", Animal::lion, false, 20.f, "", false},
      {"lion inside the range charges", Animal::lion, false, 19.9f, "run", false},
      {"lion at the attack range strikes", Animal::lion, false, 5.f, "attack", true},
      {"lion within the attack range strikes", Animal::lion, false, 2.f, "attack", true},
      {"lion flees while the player drives", Animal::lion, true, 5.f, "run", false},
      {"zebra at the edge stays", Animal::zebra, false, 20.f, "", false},
      {"zebra inside the range flees", Animal::zebra, false, 19.9f, "run", false},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HuntLevel level(standingStill([&](Enemy2& e, int) {
      e.animal = c.kind;
      e.attackRange = 5;
      e.anims = {"idle"};
    }));
    level.frame();
    const Vec3 at(300.f, 0.f, 300.f);
    playerOnFootAt(level, at);
    if (c.inCar) level.controller->EnterCar();
    Enemy2& e = *level.animal(0);
    level.place(e, at + Vec3(c.distance, 0.f, 0.f));
    level.place(*level.animal(1), Vec3(800.f, 0.f, 800.f));
    const Vec3 before = e.targetPosition;
    level.seconds(0.3);
    if (*c.clip == '\0') {
      EXPECT_EQ(e.currentAnimationName(), "idle");
      EXPECT_EQ(e.targetPosition, before);
    } else {
      EXPECT_EQ(e.currentAnimationName(), c.clip);
    }
    EXPECT_EQ(level.shown("Damaged"), c.struck);
    if (c.kind == Animal::lion && !c.inCar && *c.clip != '\0') {
      EXPECT_EQ(e.targetPosition, at);
    }
    if (std::string(c.clip) == "run" && (c.kind != Animal::lion || c.inCar)) {
      EXPECT_TRUE(e.isPanicking());
    }
  }
}

TEST(Enemy2, WithNoAttackRangeALionOnlyCharges) {
  HuntLevel level(standingStill([](Enemy2& e, int) { e.animal = Animal::lion; }));
  level.frame();
  playerOnFootAt(level, Vec3(300.f, 0.f, 300.f));
  level.place(*level.animal(0), Vec3(300.5f, 0.f, 300.f));
  level.seconds(0.3);
  EXPECT_EQ(level.animal(0)->currentAnimationName(), "run");
  EXPECT_FALSE(level.shown("Damaged"));
}

TEST(Enemy2, ClipsWithTwoRolesMoveByTheFirstRoleInTheOrderIdleWalkRun) {
  struct Case {
    const char* idle;
    const char* walk;
    const char* run;
    float speed;
  };
  const std::array<Case, 4> cases{{
      {"x", "x", "", 0.f},   // idle wins over walk
      {"", "x", "x", 3.f},   // walk wins over run
      {"", "", "x", 5.f},
      {"", "", "", 0.f},     // a clip of no role does not move the animal
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.idle) + "/" + c.walk + "/" + c.run);
    HuntLevel level({.tune = [&](Enemy2& e, int) {
      e.anims = {"x"};
      e.idle1AnimName = c.idle;
      e.walkAnimName = c.walk;
      e.runAnimName = c.run;
      e.walkSpeed = 3.f;
      e.runSpeed = 5.f;
    }});
    level.frame();
    Enemy2& e = *level.animal(0);
    const Vec3 from = e.transform().position();
    level.frame();
    EXPECT_NEAR(distance(from, e.transform().position()), c.speed * 0.1f, 1e-3f);
  }
}

// What a script's "set" does: the field written through the type's description.
void writeField(Component& c, const char* name, const Json& value) {
  struct NoRefs final : FieldContext {
    GameObject* resolveObject(std::string_view, std::string& why) override { return why = "no objects", nullptr; }
    TemplateRef resolveTemplate(std::string_view, std::string& why) override { return why = "no templates", nullptr; }
  } ctx;
  for (const FieldInfo& f : c.type().fields)
    if (f.name == name) {
      std::string why;
      ASSERT_TRUE(f.write(&c, value, ctx, why)) << why;
      return;
    }
  FAIL() << "no field " << name;
}

TEST(Enemy2, AClipSetByAScriptMovesTheAnimalAndIsWhatItCrossFadesTo) {
  HuntLevel level({.tune = [](Enemy2& e, int) {
    e.anims = {"idle"};
    e.walkSpeed = 3.f;
  }});
  level.frame();
  Enemy2& e = *level.animal(0);
  ASSERT_EQ(e.currentAnimationName(), "idle");
  writeField(e, "currentAnimation", "walk");
  EXPECT_EQ(e.currentAnimationName(), "walk");
  const Vec3 from = e.transform().position();
  level.frame();
  EXPECT_NEAR(distance(from, e.transform().position()), 0.3f, 1e-3f);
  // Once nothing plays, the animal fades to the clip it now has, not the one it had.
  Animation* a = e.Myself->gameObject().getComponent<Animation>();
  ASSERT_NE(a, nullptr);
  a->stop();
  level.frame();
  EXPECT_TRUE(a->isPlaying("walk"));
  EXPECT_FALSE(a->isPlaying("idle"));
}

TEST(Enemy2, StandsStillAtATimeScaleBelowAHundredth) {
  HuntLevel level({.tune = [](Enemy2& e, int) { e.anims = {"walk"}; }});
  level.frame();
  Enemy2& e = *level.animal(0);
  const Vec3 at = e.transform().position();
  const float think = e.timethink;
  level.world.setTimeScale(0.005f);
  level.seconds(2.0);
  EXPECT_EQ(e.transform().position(), at);
  EXPECT_EQ(e.timethink, think);
  level.world.setTimeScale(1.f);
  level.frame();
  EXPECT_NE(e.transform().position(), at);
}

TEST(Enemy2, StandingOnItsTargetKeepsItsHeadingWithoutNaN) {
  HuntLevel level({.tune = [](Enemy2& e, int) { e.anims = {"walk"}; }});
  level.frame();
  Enemy2& e = *level.animal(0);
  e.transform().setRotation(Quat::euler(0.f, 37.f, 0.f));
  const Quat heading = e.transform().rotation();
  e.targetPosition = e.transform().position();
  level.frame();
  const Quat now = e.transform().rotation();
  EXPECT_TRUE(std::isfinite(now.w()) && std::isfinite(now.x()) && std::isfinite(now.y()) && std::isfinite(now.z()));
  EXPECT_LT(Quat::angle(now, heading), 0.01f);
  EXPECT_TRUE(isFinite(e.transform().position()));
}

TEST(Enemy2, ABodyDestroyedUnderALivingAnimalIsLetAloneAndSoIsWhatTakesItsPlace) {
  // The step keeps its body between frames: once the body is gone it must touch neither
  // it nor a body made afterwards, which may sit where the old one was.
  HuntLevel level({.tune = [](Enemy2& e, int) { e.anims = {"idle"}; }});
  level.seconds(5.5);  // past the start delay: an idle animal holds its body kinematic
  Enemy2& e = *level.animal(0);
  Rigidbody* old = e.getComponent<Rigidbody>();
  ASSERT_TRUE(old && old->isKinematic());
  level.world.destroyImmediate(old);
  std::vector<Rigidbody*> fresh;
  for (int i = 0; i < 8; ++i) fresh.push_back(level.world.createObject("Crate")->addComponent<Rigidbody>());
  const float think = e.timethink;
  level.seconds(0.5);
  EXPECT_NE(e.timethink, think) << "the animal went on thinking";
  for (const Rigidbody* b : fresh) EXPECT_FALSE(b->isKinematic());
}

TEST(Enemy2, AnEmptyClipListKeepsTheCurrentClipAndWarnsOnce) {
  HuntLevel level({.tune = [](Enemy2& e, int) { e.anims.clear(); }});
  level.frame();
  Enemy2& e = *level.animal(0);
  EXPECT_TRUE(inMap(e.targetPosition));  // it still thinks
  EXPECT_EQ(e.currentAnimationName(), "");
  level.seconds(12.0);  // at least one more think step
  e.ApplyDamage(100, Vec3(0.f));
  e.GetAnimal();
  level.seconds(5.1);  // and a respawn
  EXPECT_EQ(e.hp, 100);
  EXPECT_EQ(level.log.count("Animal0: the anims list is empty; the animal keeps its current clip"), 1u);
}

TEST(Enemy2, AHitThatLeavesHitPointsCausesNoReaction) {
  HuntLevel level;
  level.frame();
  Enemy2& e = *level.animal(0);
  const std::string clip = e.currentAnimationName();
  e.ApplyDamage(30, Vec3(0.f, 0.f, 100.f));
  EXPECT_EQ(e.hp, 70);
  EXPECT_FALSE(e.isPanicking());
  EXPECT_EQ(e.currentAnimationName(), clip);
  EXPECT_FALSE(e.body->isTrigger());
}

TEST(Enemy2, DeathMakesAnEnlargedTriggerOnceAndFurtherDamageChangesNothing) {
  HuntLevel level;
  level.frame();
  Enemy2& e = *level.animal(0);
  auto* body = e.getComponent<Rigidbody>();
  body->setConstraints(RigidbodyConstraints::FreezeRotation);
  e.ApplyDamage(60, Vec3(0.f));
  e.ApplyDamage(60, Vec3(0.f));
  EXPECT_EQ(e.hp, -20);
  EXPECT_TRUE(e.body->isTrigger());
  EXPECT_FLOAT_EQ(e.body->radius(), 0.75f);
  EXPECT_FLOAT_EQ(body->drag(), 10.f);
  EXPECT_EQ(body->constraints(), RigidbodyConstraints::None);
  EXPECT_FALSE(body->isKinematic());
  level.frame();
  EXPECT_TRUE(e.Myself->gameObject().getComponent<Animation>()->isPlaying("death"));
  e.ApplyDamage(60, Vec3(0.f));
  EXPECT_EQ(e.hp, -20);
  EXPECT_FLOAT_EQ(e.body->radius(), 0.75f);
  e.Shoot();  // a carcass does not flee
  EXPECT_FALSE(e.isPanicking());
}

TEST(Enemy2, TwoTriggerContactsCollectTheCarcassOnce) {
  HuntLevel level({.tune = [](Enemy2& e, int) { e.moneyAward = 700; }});
  level.frame();
  Enemy2& e = *level.animal(0);
  e.ApplyDamage(100, Vec3(0.f));
  level.controller->ExitCar();
  Collider& feet = *level.player()->getComponent<CapsuleCollider>();
  e.onTriggerEnter(feet);
  e.onTriggerEnter(feet);
  EXPECT_EQ(level.money(), 700);
  EXPECT_TRUE(e.collected());
  EXPECT_FALSE(e.gameObject().activeSelf());
}

TEST(Enemy2, OnlyThePlayersColliderCollects) {
  HuntLevel level;
  level.frame();
  Enemy2& e = *level.animal(0);
  e.ApplyDamage(100, Vec3(0.f));
  e.onTriggerEnter(*level.animal(1)->body);
  EXPECT_EQ(level.money(), 0);
  EXPECT_TRUE(e.gameObject().activeSelf());
}

TEST(Enemy2, RespawnsFiveSecondsLaterFarFromWhereThePlayerIsThen) {
  HuntLevel level({.tune = [](Enemy2& e, int) {
    e.hp = 40;
    e.anims = {"walk"};
  }});
  level.frame();
  Enemy2& e = *level.animal(0);
  auto* body = e.getComponent<Rigidbody>();
  e.ApplyDamage(40, Vec3(0.f));
  level.controller->ExitCar();
  e.onTriggerEnter(*level.player()->getComponent<CapsuleCollider>());
  // Collected near the car, whose far point is (900, 0, 900); by the respawn the player
  // stands there, so the animal comes back at the point farthest from that.
  level.player()->transform().setPosition(Vec3(880.f, 0.f, 880.f));
  level.seconds(4.9);
  EXPECT_FALSE(e.gameObject().activeSelf());
  level.seconds(0.2);
  ASSERT_TRUE(e.gameObject().activeSelf());
  EXPECT_EQ(e.hp, 100);
  EXPECT_FALSE(e.collected());
  EXPECT_FLOAT_EQ(body->drag(), 1.f);
  EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
  EXPECT_FALSE(e.body->isTrigger());
  EXPECT_FLOAT_EQ(e.body->radius(), 0.5f);
  EXPECT_EQ(e.currentAnimationName(), "walk");
  EXPECT_LT(distance(e.transform().position(), Vec3(100.f, 0.f, 100.f)), 1.f);
}

TEST(Enemy2, ARespawnRestoresTheBodysRadiusHoweverItWasCollected) {
  // Collected alive through a pickup zone (never enlarged) and collected dead: either way
  // the body comes back at the size it had, time after time.
  for (bool dead : {false, true}) {
    SCOPED_TRACE(dead ? "dead" : "alive");
    HuntLevel level;
    level.frame();
    Enemy2& e = *level.animal(0);
    const float radius = e.body->radius();
    for (int round = 0; round < 3; ++round) {
      if (dead) e.ApplyDamage(1000, Vec3(0.f));
      e.GetAnimal();
      level.seconds(5.1);
      ASSERT_TRUE(e.gameObject().activeSelf());
      EXPECT_FLOAT_EQ(e.body->radius(), radius) << "round " << round;
    }
  }
}

// The level with rolling ground under it, the player at one corner and the first animal
// walking 700 m away.
struct FarWalk {
  HuntLevel level{{.tune = [](Enemy2& e, int) { e.anims = {"walk"}; }}};
  TerrainCollider* ground = nullptr;
  Enemy2& e = *level.animal(0);
  Rigidbody& body = *e.getComponent<Rigidbody>();
  FarWalk() {
    ground = level.world.createObject("Ground")->addComponent<TerrainCollider>();
    ground->setHeights(21, 21, [](float x, float z) { return 4.f * std::sin(x / 40.f) + 0.004f * z; });
    level.frame();  // the population deals the animals out to their spawn points
    playerOnFootAt(level, Vec3(100.f, 0.f, 100.f));
    level.place(e, Vec3(600.f, 10.f, 600.f));
    level.seconds(0.3);
  }
  // Whether Bullet worked out any contact point of the animal's body in its last step.
  bool inContact() {
    btDispatcher& d = *Physics::of(level.world).dynamicsWorld().getDispatcher();
    for (int i = 0; i < d.getNumManifolds(); ++i) {
      const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
      if ((m->getBody0() == body.bulletBody() || m->getBody1() == body.bulletBody()) && m->getNumContacts() > 0)
        return true;
    }
    return false;
  }
};

TEST(Enemy2, FarFromThePlayerAWalkingAnimalIsCarriedAlongTheGroundAsleep) {
  FarWalk far;
  const Vec3 from = far.body.position();
  for (int i = 0; i < 30; ++i) {
    far.level.frame();
    ASSERT_TRUE(far.body.isDormant()) << i;
    ASSERT_TRUE(far.body.isSleeping()) << i;
    ASSERT_FALSE(far.inContact()) << i;
    // Its lowest point is on the ground, over hill and dale; nothing pulls it down.
    const Vec3 at = far.body.position();
    EXPECT_NEAR(far.e.body->bounds().min().y, far.ground->heightAt(at.x, at.z), 1e-3f) << i;
  }
  // It walked all the while, by its own code (three seconds at 3 m/s).
  const Vec3 to = far.body.position();
  EXPECT_NEAR(std::hypot(to.x - from.x, to.z - from.z), 9.f, 0.4f);
  // A shot finds it where it is drawn.
  RaycastHit hit;
  const Vec3 drawn = far.e.transform().position();
  far.level.frame();
  ASSERT_TRUE(Physics::of(far.level.world).raycast(drawn + Vec3(0.f, 20.f, 0.f), vec3::down, 30.f, hit));
  EXPECT_EQ(hit.rigidbody, &far.body);
}

TEST(Enemy2, AFarAnimalIsSimulatedAgainWhenThePlayerComesNearOrACloseViewShowsItOrItDies) {
  struct Case {
    const char* what;
    std::function<void(FarWalk&)> act;
    bool simulated;
    bool lasts = true;  // still simulated three seconds on
  };
  // A view from the player's corner, looking at the animal or away from it.
  auto view = [](FarWalk& f, float fieldOfView, bool towards) {
    GameObject* o = f.level.world.createObject("View");
    o->transform().setPosition(Vec3(100.f, 2.f, 100.f));
    const Vec3 to = f.e.transform().position() - o->transform().position();
    o->transform().setRotation(Quat::lookRotation(normalized(towards ? to : -to)));
    o->addComponent<Camera>()->fieldOfView = fieldOfView;
  };
  const Case cases[] = {
      {"nothing changes", [](FarWalk&) {}, false},
      {"the player comes within farDistance",
       [](FarWalk& f) {
         f.level.player()->transform().setPosition(f.e.transform().position() + Vec3(100.f, 0.f, 0.f));
       },
       true},
      {"the player's plain view shows it, 700 m away", [&](FarWalk& f) { view(f, 60.f, true); }, false},
      {"a scope brings it to 60 m", [&](FarWalk& f) { view(f, 5.f, true); }, true},
      {"the scope looks away", [&](FarWalk& f) { view(f, 5.f, false); }, false},
      {"it is killed", [](FarWalk& f) { f.e.ApplyDamage(1000, Vec3(0.f)); }, true},
      {"a shot hits it: pushed, then told",
       [](FarWalk& f) {
         f.body.addForceAtPosition({0.f, 0.f, 40.f}, f.body.position() + Vec3(0.f, 1.f, 0.f), ForceMode::Impulse);
         f.e.ApplyDamage(10, Vec3(0.f));
       },
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FarWalk far;
    ASSERT_TRUE(far.body.isDormant());
    c.act(far);
    far.level.frame();
    EXPECT_EQ(far.body.isDormant(), !c.simulated);
    EXPECT_EQ(far.body.isSleeping(), !c.simulated);
    far.level.seconds(3.0);
    EXPECT_EQ(far.body.isDormant(), !(c.simulated && c.lasts)) << "three seconds on";
  }
}

}  // namespace
}  // namespace sv::game::test
