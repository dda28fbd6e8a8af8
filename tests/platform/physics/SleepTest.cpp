// Bodies at rest sleep in the simulation: nothing wakes a body that no code moves, and a
// sleeping body's transform is exactly what it would be awake. A code move, a push from
// another body and a force wake it in the step they take effect.
#include "tests/platform/physics/PhysicsFixture.hpp"

#include <cstring>
#include <functional>

#include <btBulletDynamicsCommon.h>

#include "platform/core/World.hpp"

namespace sv::test {
namespace {

// An animal's shape: a capsule on the body's object, a sphere and a box on child objects.
GameObject* animal(World& w, const std::string& name, Vec3 at) {
  GameObject* o = w.createObject(name);
  o->transform().setPosition(at);
  o->transform().setEulerAngles({0.f, 30.f, 0.f});
  auto* rb = o->addComponent<Rigidbody>();
  rb->setMass(140.f);
  rb->setDrag(1.f);
  rb->setConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
  auto* capsule = o->addComponent<CapsuleCollider>();
  capsule->setCenter({0.f, 0.7f, 0.f});
  GameObject* head = w.createObject("Head", &o->transform());
  head->transform().setLocalPosition({0.f, 1.25f, 1.1f});
  head->addComponent<SphereCollider>()->setRadius(0.2f);
  GameObject* legs = w.createObject("Legs", &o->transform());
  legs->transform().setLocalPosition({0.f, 0.25f, 0.f});
  legs->addComponent<BoxCollider>()->setSize({0.3f, 0.5f, 1.2f});
  return o;
}

GameObject* ground(World& w) {
  GameObject* g = w.createObject("Ground");
  g->transform().setPosition({50.f, 0.f, 50.f});
  auto* c = g->addComponent<BoxCollider>();
  c->setSize({100.f, 1.f, 100.f});
  c->setCenter({0.f, -0.5f, 0.f});
  return g;
}

// The bytes of a transform's world and local placement: equal placements are not enough,
// a sign of zero or a last bit is what a state dump shows.
std::vector<unsigned char> bytesOf(const Transform& t) {
  std::vector<unsigned char> out;
  auto add = [&](const auto& v) {
    const auto* p = reinterpret_cast<const unsigned char*>(&v);
    out.insert(out.end(), p, p + sizeof(v));
  };
  add(t.position());
  add(t.rotation());
  add(t.localPosition());
  add(t.localRotation());
  return out;
}

struct Herd {
  World world;
  std::vector<GameObject*> animals;
  explicit Herd(bool neverSleep) {
    Physics::of(world).setGravity({0.f, -9.81f, 0.f});
    ground(world);
    for (int i = 0; i < 4; ++i) {
      GameObject* a = animal(world, "Animal" + std::to_string(i), {20.f + 5.f * i, 0.3f + 0.3f * i, 30.f});
      if (neverSleep) a->getComponent<Rigidbody>()->bulletBody()->setActivationState(DISABLE_DEACTIVATION);
      animals.push_back(a);
    }
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.step(0.02);
  }
};

TEST(PhysicsSleepTest, ARestingBodySleepsAndNothingWritesOverItsTransform) {
  Herd sleeping(false), awake(true);
  // Bullet lets a body sleep after two seconds below its rest speeds; five are plenty to
  // land and settle.
  sleeping.steps(250);
  awake.steps(250);
  std::vector<std::vector<unsigned char>> asleep;
  std::vector<std::uint32_t> stamps;
  for (std::size_t i = 0; i < sleeping.animals.size(); ++i) {
    Transform& t = sleeping.animals[i]->transform();
    EXPECT_TRUE(sleeping.animals[i]->getComponent<Rigidbody>()->isSleeping()) << i;
    EXPECT_FALSE(awake.animals[i]->getComponent<Rigidbody>()->isSleeping()) << i;
    // Awake, Bullet still moves a resting body by a last bit now and then: where it sleeps
    // is where it stands awake, to far below what anyone sees.
    EXPECT_LT(length(t.position() - awake.animals[i]->transform().position()), 1e-5f) << i;
    EXPECT_NEAR(t.position().y, 0.3f, 0.05f) << i;  // the capsule's foot on the ground
    asleep.push_back(bytesOf(t));
    for (const char* part : {"Head", "Legs"}) asleep.push_back(bytesOf(*t.find(part)));
    stamps.push_back(t.changeStamp());
  }
  sleeping.steps(100);
  for (std::size_t i = 0, k = 0; i < sleeping.animals.size(); ++i) {
    Transform& t = sleeping.animals[i]->transform();
    EXPECT_TRUE(sleeping.animals[i]->getComponent<Rigidbody>()->isSleeping()) << i;
    EXPECT_EQ(t.changeStamp(), stamps[i]) << i;  // not even written with the same values
    EXPECT_EQ(bytesOf(t), asleep[k++]) << i;
    for (const char* part : {"Head", "Legs"}) EXPECT_EQ(bytesOf(*t.find(part)), asleep[k++]) << i << part;
  }
}

// The same for a dormant body, except that a move of its transform by code is what carrying
// it means: it is placed there and sleeps on.
TEST(PhysicsSleepTest, AMoveAPushOrAForceWakesASleepingBodyInTheStepItTakesEffect) {
  struct Case {
    const char* what;
    std::function<void(Herd&, GameObject&)> act;
    bool carries = false;  // a dormant body sleeps on
  };
  const Case cases[] = {
      {"placed by code",
       [](Herd&, GameObject& a) { a.transform().setPosition(a.transform().position() + Vec3(0.f, 0.f, 0.5f)); }, true},
      {"turned by code",
       [](Herd&, GameObject& a) {
         a.transform().setEulerAngles({0.f, 80.f, 0.f});
       },
       true},
      {"movePosition",
       [](Herd&, GameObject& a) {
         a.getComponent<Rigidbody>()->movePosition(a.transform().position() + Vec3(0.5f, 0.f, 0.f));
       }},
      {"impulse",
       [](Herd&, GameObject& a) {
         a.getComponent<Rigidbody>()->addForce({0.f, 0.f, 300.f}, ForceMode::Impulse);
       }},
      {"velocity",
       [](Herd&, GameObject& a) {
         a.getComponent<Rigidbody>()->setVelocity({1.f, 0.f, 0.f});
       }},
      {"hit by a body",
       [](Herd& h, GameObject& a) {
         // A heavy ball a hair from the capsule's side, rolling into it.
         GameObject* ball = h.world.createObject("Ball");
         ball->transform().setPosition(a.transform().position() + Vec3(-0.9f, 0.7f, 0.f));
         auto* rb = ball->addComponent<Rigidbody>();
         rb->setMass(500.f);
         rb->setUseGravity(false);
         rb->setVelocity({5.f, 0.f, 0.f});
         ball->addComponent<SphereCollider>()->setRadius(0.35f);
       }},
  };
  for (const Case& c : cases)
    for (bool dormant : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (dormant ? ", dormant" : ""));
      Herd herd(false);
      herd.steps(250);
      GameObject& target = *herd.animals[1];
      auto* rb = target.getComponent<Rigidbody>();
      ASSERT_TRUE(rb->isSleeping());
      rb->setDormant(dormant);
      const Vec3 before = target.transform().position();
      const Quat turnedBefore = target.transform().rotation();
      c.act(herd, target);
      herd.steps(1);
      const bool sleepsOn = dormant && c.carries;
      EXPECT_EQ(rb->isSleeping(), sleepsOn);
      EXPECT_EQ(rb->isDormant(), sleepsOn);
      herd.steps(2);
      EXPECT_TRUE(target.transform().position() != before || target.transform().rotation() != turnedBefore);
      // The others lie as they were.
      for (GameObject* other : {herd.animals[0], herd.animals[3]})
        EXPECT_TRUE(other->getComponent<Rigidbody>()->isSleeping());
    }
}

// A dormant body that code carries (lifted off the ground and walked along) neither falls
// nor wakes, is exactly where it was put, and is hit there; carried through another sleeping
// body it wakes neither (the two pass through each other).
TEST(PhysicsSleepTest, ACarriedDormantBodySleepsWhereCodePutsItAndIsHitThere) {
  Herd herd(false);
  herd.steps(250);
  GameObject& a = *herd.animals[0];
  auto* rb = a.getComponent<Rigidbody>();
  rb->setDormant(true);
  Transform& t = a.transform();
  const Vec3 start = t.position();
  // 0.13 m a step, a run: its box in the broadphase has to follow it now and then.
  for (int i = 1; i <= 60; ++i) {
    const Vec3 at = start + Vec3(0.13f * static_cast<float>(i), 1.f, 0.f);
    t.setPosition(at);
    herd.world.step(0.02);
    ASSERT_TRUE(rb->isDormant()) << i;
    ASSERT_TRUE(rb->isSleeping()) << i;
    ASSERT_EQ(t.position(), at) << i;
    ASSERT_EQ(rb->position(), at) << i;
  }
  EXPECT_TRUE(herd.animals[1]->getComponent<Rigidbody>()->isSleeping());  // walked through on the way

  Physics& physics = Physics::of(herd.world);
  RaycastHit hit;
  Transform& head = *t.find("Head");
  ASSERT_TRUE(physics.raycast(head.position() + Vec3(-3.f, 0.f, 0.f), vec3::right, 6.f, hit));
  EXPECT_EQ(hit.collider, head.gameObject().getComponent<Collider>());
  // A part that moves on the body as it is carried (a head raised) is re-placed in it.
  head.setLocalPosition({0.f, 3.f, 1.1f});
  t.setPosition(t.position() + Vec3(0.13f, 0.f, 0.f));
  herd.world.step(0.02);
  ASSERT_TRUE(physics.raycast(head.position() + Vec3(-3.f, 0.f, 0.f), vec3::right, 6.f, hit));
  EXPECT_EQ(hit.collider, head.gameObject().getComponent<Collider>());
  ASSERT_TRUE(physics.raycast(t.position() + Vec3(0.f, 5.f, 0.f), vec3::down, 10.f, hit));
  EXPECT_EQ(hit.rigidbody, rb);
  EXPECT_FALSE(physics.raycast(start + Vec3(0.f, 5.f, 0.f), vec3::down, 4.5f, hit)) << "where it stood";
}

// An animal far away stops to graze (its body turns kinematic) and sets off again: dormant,
// it sleeps through both changes. An awake kinematic body would wake every sleeper whose
// box it overlaps, which in a far herd starts a wave of wakings.
TEST(PhysicsSleepTest, ADormantBodyTurnedKinematicAndBackSleepsOn) {
  Herd herd(false);
  herd.steps(250);
  auto* grazer = herd.animals[1]->getComponent<Rigidbody>();
  auto* walker = herd.animals[0]->getComponent<Rigidbody>();
  grazer->setDormant(true);
  walker->setDormant(true);
  grazer->setIsKinematic(true);
  herd.steps(1);
  EXPECT_TRUE(grazer->isSleeping());
  Transform& w = walker->transform();
  const Vec3 start = w.position();
  for (int i = 1; i <= 40; ++i) {  // through the grazer, 5 m on
    w.setPosition(start + Vec3(0.125f * static_cast<float>(i), 0.f, 0.f));
    herd.steps(1);
    ASSERT_TRUE(walker->isSleeping()) << i;
    ASSERT_TRUE(grazer->isSleeping()) << i;
  }
  grazer->setIsKinematic(false);
  Transform& g = grazer->transform();
  const Vec3 next = g.position() + Vec3(0.f, 0.f, 0.3f);
  g.setPosition(next);
  herd.steps(5);
  EXPECT_TRUE(grazer->isSleeping());
  EXPECT_TRUE(grazer->isDormant());
  EXPECT_EQ(g.position(), next);
}

// Kept awake, a body that does not move is not written either, until something moves it:
// its children are not walked for nothing, and a code move is still taken over.
TEST(PhysicsSleepTest, AnAwakeBodyThatStaysPutIsNotWrittenAgain) {
  World world;
  Physics::of(world).setGravity(Vec3(0.f));
  GameObject* a = animal(world, "Floating", {10.f, 5.f, 10.f});
  auto* rb = a->getComponent<Rigidbody>();
  rb->bulletBody()->setActivationState(DISABLE_DEACTIVATION);
  Transform& t = a->transform();
  for (int i = 0; i < 3; ++i) world.step(0.02);
  const std::uint32_t stamp = t.changeStamp();
  const auto bytes = bytesOf(t);
  for (int i = 0; i < 20; ++i) world.step(0.02);
  EXPECT_FALSE(rb->isSleeping());
  EXPECT_EQ(t.changeStamp(), stamp);
  EXPECT_EQ(bytesOf(t), bytes);

  t.setPosition({12.f, 5.f, 10.f});
  world.step(0.02);
  EXPECT_EQ(rb->position(), Vec3(12.f, 5.f, 10.f));
  EXPECT_EQ(t.position(), Vec3(12.f, 5.f, 10.f));
  rb->setVelocity({1.f, 0.f, 0.f});
  for (int i = 0; i < 10; ++i) world.step(0.02);
  EXPECT_GT(t.position().x, 12.15f);  // 0.2 m less its drag
  EXPECT_LT(t.position().x, 12.2f);
  EXPECT_EQ(t.position(), rb->position());
}

// A part that animation moves on a sleeping body is where the ray casts look for it: the
// shot at a head that swung round hits it, asleep or not.
TEST(PhysicsSleepTest, APartMovedOnASleepingBodyIsHitWhereItIsNow) {
  Herd herd(false);
  herd.steps(250);
  GameObject& a = *herd.animals[0];
  ASSERT_TRUE(a.getComponent<Rigidbody>()->isSleeping());
  Transform& head = *a.transform().find("Head");
  head.setLocalPosition({0.f, 3.f, 1.1f});  // well above the capsule, out of its old box
  herd.steps(1);
  const Vec3 at = head.position();
  RaycastHit hit;
  ASSERT_TRUE(Physics::of(herd.world).raycast(at + Vec3(-3.f, 0.f, 0.f), vec3::right, 6.f, hit));
  EXPECT_EQ(hit.collider, head.gameObject().getComponent<Collider>());
  EXPECT_NEAR(hit.point.x, at.x - 0.2f, 1e-3f);
}

// Bodies at rest with nothing awake near them are parked: Bullet's per-body work leaves them
// out. None of it may show: parked, a pair of animals leaning on each other is hit where it
// stands, pushed by a body that runs into one of them as a pair kept in the simulation is
// (the one pushed into the other moves it with its own mass), and a trigger that appears
// around a parked animal sees it enter.
TEST(PhysicsSleepTest, AParkedBodyIsHitPushedAndSeenAsOneKeptInTheSimulation) {
  struct Pair {
    World world;
    GameObject *a, *b;
    explicit Pair(bool parkable) {
      Physics::of(world).setGravity({0.f, -9.81f, 0.f});
      ground(world);
      a = animal(world, "A", {20.f, 0.3f, 30.f});
      b = animal(world, "B", {21.f, 0.3f, 30.f});  // leaning on A
      // A body whose Bullet object other code holds is never parked.
      if (!parkable)
        for (GameObject* o : {a, b}) o->getComponent<Rigidbody>()->bulletBody();
      steps(250);
    }
    void steps(int n) {
      for (int i = 0; i < n; ++i) world.step(0.02);
    }
    void roll() {
      GameObject* ball = world.createObject("Ball");
      ball->transform().setPosition(a->transform().position() + Vec3(-1.6f, 0.7f, 0.f));
      auto* rb = ball->addComponent<Rigidbody>();
      rb->setMass(500.f);
      rb->setUseGravity(false);
      rb->setVelocity({4.f, 0.f, 0.f});
      ball->addComponent<SphereCollider>()->setRadius(0.35f);
    }
  };
  Pair parked(true), kept(false);
  Physics& physics = Physics::of(parked.world);
  ASSERT_EQ(physics.parkedBodyCount(), 2u);
  EXPECT_EQ(physics.dynamicsWorld().getNonStaticRigidBodies().size(), 0);
  EXPECT_EQ(Physics::of(kept.world).parkedBodyCount(), 0u);
  for (GameObject* o : {parked.a, parked.b}) EXPECT_TRUE(o->getComponent<Rigidbody>()->isSleeping());
  EXPECT_EQ(bytesOf(parked.b->transform()), bytesOf(kept.b->transform()));
  RaycastHit hit;
  ASSERT_TRUE(physics.raycast(parked.b->transform().position() + Vec3(0.f, 5.f, 0.f), vec3::down, 10.f, hit));
  EXPECT_EQ(hit.rigidbody, parked.b->getComponent<Rigidbody>());

  const Vec3 bStood = parked.b->transform().position();
  parked.roll();
  kept.roll();
  for (int i = 0; i < 60; ++i) {
    parked.steps(1);
    kept.steps(1);
    // The ball reaches A after about nine steps; both are taken back before it does.
    if (i == 8) {
      EXPECT_EQ(physics.parkedBodyCount(), 0u);
    }
  }
  EXPECT_GT(length(parked.b->transform().position() - bStood), 0.2f) << "B was pushed";
  for (auto [p, k] : {std::pair{parked.a, kept.a}, std::pair{parked.b, kept.b}})
    EXPECT_LT(length(p->transform().position() - k->transform().position()), 1e-3f) << p->name();

  // Parked again once all is still, an animal sees a trigger put round it.
  parked.steps(300);
  ASSERT_GT(physics.parkedBodyCount(), 0u);
  GameObject* zone = parked.world.createObject("Zone");
  zone->transform().setPosition(parked.b->transform().position());
  auto* box = zone->addComponent<BoxCollider>();
  box->setSize({3.f, 3.f, 3.f});
  box->setIsTrigger(true);
  auto* probe = zone->addComponent<TriggerProbe>();
  parked.steps(2);
  EXPECT_GE(probe->enters, 1);
  EXPECT_EQ(probe->exits, 0);
}

}  // namespace
}  // namespace sv::test
