// Rigid bodies: falling onto the ground, kinematic bodies following their transforms,
// teleports, constraints, drag, runtime changes of shape and trigger flag, and designer
// fields from a scene file.
#include "tests/platform/physics/PhysicsFixture.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/World.hpp"
#include "platform/scene/SceneFiles.hpp"

namespace sv::test {
namespace {

GameObject* ground(World& w, Vec2 size = {100.f, 100.f}) {
  GameObject* g = w.createObject("Ground");
  g->setTag("Terrain");
  g->addComponent<TerrainCollider>()->setSize(size);
  return g;
}

TEST_F(PhysicsTest, FallingBodyLandsOnTheGroundAndItsTransformFollows) {
  physics.setGravity({0.f, -9.81f, 0.f});
  ground(world);
  GameObject* ball = sphere("Ball", {50.f, 5.f, 50.f}, 0.5f, BodyKind::Dynamic);
  steps(10);
  float fallen = 5.f - ball->transform().position().y;
  EXPECT_GT(fallen, 0.1f);  // about g t^2 / 2 = 0.2 m after 0.2 s
  EXPECT_LT(fallen, 0.3f);
  steps(200);
  Vec3 p = ball->transform().position();
  EXPECT_NEAR(p.y, 0.5f, 0.05f);
  EXPECT_NEAR(p.x, 50.f, 1e-3f);
  EXPECT_LT(length(ball->getComponent<Rigidbody>()->velocity()), 0.05f);
  EXPECT_EQ(ball->getComponent<Rigidbody>()->position(), p);
}

TEST_F(PhysicsTest, BodyOffTheGroundsRectangleFallsPast) {
  physics.setGravity({0.f, -9.81f, 0.f});
  ground(world, {10.f, 10.f});
  GameObject* inside = sphere("In", {5.f, 1.f, 5.f}, 0.5f, BodyKind::Dynamic);
  GameObject* outside = sphere("Out", {-5.f, 1.f, 5.f}, 0.5f, BodyKind::Dynamic);
  steps(60);
  EXPECT_NEAR(inside->transform().position().y, 0.5f, 0.05f);
  EXPECT_LT(outside->transform().position().y, -2.f);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushesDynamicBodies) {
  physics.setGravity({0.f, -9.81f, 0.f});
  GameObject* pusher = box("Pusher", {0.f, 0.f, 0.f}, Vec3(1.f), BodyKind::Kinematic);
  GameObject* ball = sphere("Ball", {2.f, 0.f, 0.f}, 0.5f, BodyKind::Dynamic);
  ball->getComponent<Rigidbody>()->setUseGravity(false);
  for (int i = 1; i <= 40; ++i) {
    pusher->transform().setPosition({0.1f * i, 0.f, 0.f});
    steps(1);
    // Gravity does not move it, and physics never writes over where code put it.
    EXPECT_EQ(pusher->transform().position(), Vec3(0.1f * i, 0.f, 0.f));
    EXPECT_EQ(pusher->getComponent<Rigidbody>()->position(), Vec3(0.1f * i, 0.f, 0.f));
  }
  // The box's front face reached x = 4.5: the ball was pushed ahead of it.
  EXPECT_GT(ball->transform().position().x, 4.4f);
}

TEST_F(PhysicsTest, MovePositionSweepsAKinematicBodyThereAtTheNextStep) {
  GameObject* mover = box("Mover", {0.f, 0.f, 0.f}, Vec3(1.f), BodyKind::Kinematic);
  auto* rb = mover->getComponent<Rigidbody>();
  rb->movePosition({0.5f, 0.f, 0.f});
  EXPECT_EQ(mover->transform().position(), Vec3(0.f));
  steps(1);
  EXPECT_NEAR(mover->transform().position().x, 0.5f, 1e-6f);
  EXPECT_NEAR(rb->velocity().x, 25.f, 1e-3f);  // 0.5 m in 0.02 s
}

// The step looks closely only at bodies whose subtree was written or whose parent moved since
// it last looked: after many steps of standing still, each way of moving a body still reaches
// the simulation, and a neighbour's move does not stand in for it.
TEST_F(PhysicsTest, ABodyLeftStillForManyStepsTakesOverEachLaterMove) {
  GameObject* holder = world.createObject("Holder");
  GameObject* body = box("Body", {0.f, 0.f, 0.f}, Vec3(1.f), BodyKind::Kinematic, false, &holder->transform());
  GameObject* part = sphere("Part", {0.f, 0.f, 3.f}, 0.5f, BodyKind::None, false, &body->transform());
  GameObject* other = box("Other", {0.f, 0.f, -20.f}, Vec3(1.f), BodyKind::Kinematic);
  auto* rb = body->getComponent<Rigidbody>();
  auto hitAt = [&](float x, float z) {
    RaycastHit hit;
    return physics.raycast({x, 10.f, z}, vec3::down, 20.f, hit) && hit.collider->gameObject().name() == "Part";
  };
  steps(10);
  ASSERT_TRUE(hitAt(0.f, 3.f));

  other->transform().setPosition({0.f, 0.f, -30.f});  // a neighbour moves, not the body
  steps(10);
  part->transform().setLocalPosition({0.f, 0.f, 6.f});  // a part of it, by code
  steps(1);
  EXPECT_TRUE(hitAt(0.f, 6.f));
  EXPECT_FALSE(hitAt(0.f, 3.f));

  steps(10);
  holder->transform().setPosition({10.f, 0.f, 0.f});  // its parent, which has no body
  steps(1);
  EXPECT_NEAR(rb->position().x, 10.f, 1e-5f);
  EXPECT_TRUE(hitAt(10.f, 6.f));

  steps(10);
  rb->movePosition({12.f, 0.f, 0.f});  // a target, with no placement written
  steps(1);
  EXPECT_NEAR(rb->position().x, 12.f, 1e-5f);
  EXPECT_NEAR(body->transform().position().x, 12.f, 1e-5f);

  steps(10);
  body->transform().setParent(nullptr);  // out from under its parent, keeping its place
  holder->transform().setPosition({50.f, 0.f, 0.f});
  steps(1);
  EXPECT_NEAR(rb->position().x, 12.f, 1e-5f);
}

TEST_F(PhysicsTest, SettingADynamicBodysTransformTeleportsItAndKeepsItsVelocity) {
  GameObject* ball = sphere("Ball", {0.f, 0.f, 0.f}, 0.5f, BodyKind::Dynamic);
  auto* rb = ball->getComponent<Rigidbody>();
  rb->setVelocity({1.f, 0.f, 0.f});
  steps(5);
  ball->transform().setPosition({100.f, 0.f, 0.f});
  steps(1);
  EXPECT_NEAR(ball->transform().position().x, 100.02f, 1e-3f);
  EXPECT_NEAR(rb->velocity().x, 1.f, 1e-4f);
}

TEST_F(PhysicsTest, StaticColliderMovedByCodeMovesInTheSimulation) {
  GameObject* wall = box("Wall", {0.f, 0.f, 0.f}, Vec3(1.f));
  steps(1);
  wall->transform().setPosition({0.f, 0.f, 10.f});
  RaycastHit hit;
  steps(1);
  ASSERT_TRUE(physics.raycast({0.f, 0.f, 0.f}, vec3::forward, 100.f, hit));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  EXPECT_EQ(hit.gameObject(), wall);
}

struct ConstraintCase {
  const char* name;
  RigidbodyConstraints constraints;
  Vec3 impulse;        // applied off centre, at (0, 0.5, 0) from the body's centre
  Vec3 expectMoved;    // 1 on axes along which the body must have moved, 0 where it must not
  bool mayTurnAboutX;  // the off-centre push along z turns it about x unless frozen
};

TEST_F(PhysicsTest, ConstraintsHoldAgainstForcesAndContacts) {
  using C = RigidbodyConstraints;
  const std::array<ConstraintCase, 5> cases{{
      {"none", C::None, {1.f, 0.f, 1.f}, {1.f, 0.f, 1.f}, true},
      {"position x frozen", C::FreezePositionX, {1.f, 0.f, 1.f}, {0.f, 0.f, 1.f}, true},
      {"rotation frozen", C::FreezeRotation, {1.f, 0.f, 1.f}, {1.f, 0.f, 1.f}, false},
      {"rotation x and z frozen (a living animal)", C::FreezeRotationX | C::FreezeRotationZ, {1.f, 0.f, 1.f},
       {1.f, 0.f, 1.f}, false},
      {"all frozen", C::FreezeAll, {1.f, 0.f, 1.f}, {0.f, 0.f, 0.f}, false},
  }};
  for (const ConstraintCase& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    Physics::of(w).setGravity(Vec3(0.f));
    GameObject* o = w.createObject("Body");
    auto* rb = o->addComponent<Rigidbody>();
    o->addComponent<BoxCollider>();
    rb->setConstraints(c.constraints);
    w.step(0.02);
    rb->addForceAtPosition(c.impulse, Vec3(0.f, 0.5f, 0.f), ForceMode::Impulse);
    for (int i = 0; i < 10; ++i) w.step(0.02);
    Vec3 p = o->transform().position();
    for (int axis = 0; axis < 3; ++axis) {
      if (c.expectMoved[axis] > 0.f) {
        EXPECT_GT(std::fabs(p[axis]), 0.1f) << "axis " << axis;
      } else {
        EXPECT_EQ(p[axis], 0.f) << "axis " << axis;
      }
    }
    Vec3 e = o->transform().eulerAngles();
    bool turnedAboutX = std::fabs(e.x) > 1.f && std::fabs(e.x - 360.f) > 1.f;
    EXPECT_EQ(turnedAboutX, c.mayTurnAboutX) << "euler " << e.x << " " << e.y << " " << e.z;
    if (!c.mayTurnAboutX) {
      EXPECT_LT(length(rb->angularVelocity() * Vec3(1.f, 0.f, 1.f)), 1e-6f);
    }
  }
}

TEST_F(PhysicsTest, DragSlowsEachStepByDragTimesTheStep) {
  GameObject* ball = sphere("Ball", {0.f, 0.f, 0.f}, 0.5f, BodyKind::Dynamic);
  auto* rb = ball->getComponent<Rigidbody>();
  rb->setVelocity({10.f, 0.f, 0.f});
  rb->setDrag(10.f);  // a carcass: far above what Bullet's own damping can express
  steps(1);
  EXPECT_NEAR(rb->velocity().x, 8.f, 1e-4f);
  rb->setDrag(60.f);
  steps(1);
  EXPECT_EQ(rb->velocity().x, 0.f);  // never reversed
}

TEST_F(PhysicsTest, RadiusAndTriggerChangesTakeEffectAtTheNextStep) {
  GameObject* zone = sphere("Zone", {0.f, 0.f, 0.f}, 0.5f, BodyKind::None, true);
  GameObject* ball = sphere("Ball", {1.2f, 0.f, 0.f}, 0.5f, BodyKind::Kinematic);
  steps(2);
  ASSERT_EQ(probe(zone).enters, 0);
  auto* c = zone->getComponent<SphereCollider>();
  c->setRadius(1.f);
  EXPECT_EQ(probe(zone).enters, 0);
  EXPECT_NEAR(c->bounds().extents.x, 0.5f, 1e-4f);  // until the next step
  steps(1);
  EXPECT_EQ(probe(zone).enters, 1);
  EXPECT_NEAR(c->bounds().extents.x, 1.f, 1e-4f);
  EXPECT_EQ(probe(ball).enters, 1);
}

TEST_F(PhysicsTest, AnimalDeathTurnsItsBodyIntoAnEnlargedTriggerAndRevivalUndoesIt) {
  physics.setGravity({0.f, -9.81f, 0.f});
  ground(world);
  GameObject* animal = world.createObject("Animal");
  animal->transform().setPosition({10.f, 0.f, 10.f});
  auto* rb = animal->addComponent<Rigidbody>();
  rb->setDrag(1.f);
  rb->setConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
  auto* body = animal->addComponent<CapsuleCollider>();
  body->setCenter({0.f, 1.f, 0.f});
  body->setRadius(0.5f);
  animal->addComponent<TriggerProbe>();
  // The player's capsule stands 1.1 m from the animal's axis: clear of the living body
  // (0.5 + 0.4), inside the carcass (0.75 + 0.4).
  GameObject* player = world.createObject("Player");
  player->setTag("PlayerFPS");
  player->transform().setPosition({11.1f, 0.f, 10.f});
  player->addComponent<Rigidbody>()->setIsKinematic(true);
  auto* pc = player->addComponent<CapsuleCollider>();
  pc->setCenter({0.f, 1.f, 0.f});
  pc->setRadius(0.4f);
  steps(30);
  EXPECT_NEAR(animal->transform().position().y, 0.f, 0.05f);  // standing on the ground
  EXPECT_EQ(probe(animal).enters, 0);

  // Death.
  rb->setIsKinematic(false);
  body->setIsTrigger(true);
  body->setRadius(body->radius() * 1.5f);
  rb->setDrag(10.f);
  rb->setConstraints(RigidbodyConstraints::None);
  steps(1);
  // The carcass now also reports the ground it lies on (a trigger on a body).
  auto& others = probe(animal).others;
  EXPECT_EQ(std::count(others.begin(), others.end(), "Player"), 1);
  int exitsBefore = probe(animal).exits;

  // Revival: solid again, the old radius, drag 1, only x and z rotation frozen.
  animal->transform().setPosition({10.f, 0.f, 10.f});
  rb->setVelocity(Vec3(0.f));
  body->setIsTrigger(false);
  body->setRadius(body->radius() / 1.5f);
  rb->setDrag(1.f);
  rb->setConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
  steps(1);
  EXPECT_EQ(probe(animal).exits - exitsBefore, probe(animal).enters);  // the player and the ground
  EXPECT_EQ(world.find("Player")->getComponent<TriggerProbe>(), nullptr);
  steps(30);
  EXPECT_NEAR(animal->transform().position().y, 0.f, 0.05f);
  EXPECT_NEAR(body->radius(), 0.5f, 1e-6f);
}

TEST_F(PhysicsTest, RigidBodyAddedAtRunTimeTakesOverItsColliders) {
  physics.setGravity({0.f, -9.81f, 0.f});
  GameObject* crate = box("Crate", {0.f, 10.f, 0.f}, Vec3(1.f));
  steps(5);
  EXPECT_EQ(crate->transform().position().y, 10.f);
  EXPECT_EQ(crate->getComponent<Collider>()->attachedRigidbody(), nullptr);
  auto* rb = crate->addComponent<Rigidbody>();
  steps(5);
  EXPECT_LT(crate->transform().position().y, 10.f);
  EXPECT_EQ(crate->getComponent<Collider>()->attachedRigidbody(), rb);
  world.destroyImmediate(rb);
  float y = crate->transform().position().y;
  steps(5);
  EXPECT_EQ(crate->transform().position().y, y);  // static again
  RaycastHit hit;
  EXPECT_TRUE(physics.raycast({0.f, y, -5.f}, vec3::forward, 10.f, hit));
}

// A pile of bodies on the ground, built the same way in two worlds, ends in exactly the
// same placements: nothing in the engine depends on addresses or timing.
TEST_F(PhysicsTest, TheSameSceneRunsToTheSameStateEveryTime) {
  auto run = [](std::vector<Vec3>& out) {
    World w;
    ground(w);
    Random rnd(3);
    std::vector<Transform*> bodies;
    for (int i = 0; i < 30; ++i) {
      GameObject* o = w.createObject("Body");
      o->transform().setPosition({50.f + rnd.range(-2.f, 2.f), 1.f + 1.2f * i, 50.f + rnd.range(-2.f, 2.f)});
      o->transform().setEulerAngles({rnd.range(0.f, 90.f), rnd.range(0.f, 90.f), 0.f});
      o->addComponent<Rigidbody>();
      if (i % 2) o->addComponent<BoxCollider>(); else o->addComponent<SphereCollider>();
      bodies.push_back(&o->transform());
    }
    GameObject* zone = w.createObject("Zone");
    zone->transform().setPosition({50.f, 0.f, 50.f});
    zone->addComponent<BoxCollider>()->setIsTrigger(true);
    for (int i = 0; i < 150; ++i) w.step(0.02);
    for (Transform* t : bodies) out.push_back(t->position());
  };
  std::vector<Vec3> first, second;
  run(first);
  run(second);
  EXPECT_EQ(first, second);
  EXPECT_LT(first.back().y, 20.f);  // they did fall
}

TEST_F(PhysicsTest, ANonFinitePlacementNeverReachesTheSimulation) {
  LogCapture log;
  ground(world);
  GameObject* ball = sphere("Ball", {5.f, 0.5f, 5.f}, 0.5f, BodyKind::Dynamic);
  GameObject* rock = box("Rock", {8.f, 0.5f, 5.f}, Vec3(1.f));
  steps(2);
  ball->transform().setPosition({NAN, 1.f, 5.f});
  rock->transform().setPosition({INFINITY, 0.f, 0.f});
  steps(2);
  EXPECT_TRUE(isFinite(ball->transform().position()));  // written back from where it was
  EXPECT_NEAR(ball->transform().position().x, 5.f, 1e-3f);
  RaycastHit hit;
  ASSERT_TRUE(physics.raycast({8.f, 0.5f, 0.f}, vec3::forward, 10.f, hit));
  EXPECT_EQ(hit.gameObject(), rock);  // the rock stayed where it was
  EXPECT_EQ(log.lines().size(), 2u);
}

class PhysicsSceneTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    dir = std::filesystem::temp_directory_path() /
          ("savanna-physics-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir / "scenes");
    world.service<SceneFiles>().setContentDir(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string load(const std::string& text) {
    std::ofstream(dir / "scenes" / "s.json") << text;
    world.scenes().load("s");
    world.step(0.0);
    return world.scenes().lastError();
  }
  std::filesystem::path dir;
};

TEST_F(PhysicsSceneTest, SceneFilesConfigureBodiesAndColliders) {
  ASSERT_EQ(load(R"({"objects": [
    {"name": "Ground", "components": [{"type": "TerrainCollider", "size": [20, 30], "samplesX": 2, "samplesZ": 2,
                                       "heights": [0, 0, 2, 2]}]},
    {"name": "Lion", "position": [5, 3, 5], "components": [
      {"type": "Rigidbody", "mass": 150, "drag": 1, "constraints": ["FreezeRotationX", "FreezeRotationZ"]},
      {"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.6, "height": 2.5, "direction": "Z"},
      {"type": "SphereCollider", "isTrigger": true, "radius": 3, "enabled": false}]},
    {"name": "Gate", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 3, 1], "center": [0, 1.5, 0]}]}
  ]})"),
            "");
  GameObject* lion = world.find("Lion");
  auto* rb = lion->getComponent<Rigidbody>();
  EXPECT_EQ(rb->mass(), 150.f);
  EXPECT_EQ(rb->constraints(), RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
  auto* capsule = lion->getComponent<CapsuleCollider>();
  EXPECT_EQ(capsule->direction(), CapsuleDirection::Z);
  EXPECT_FALSE(lion->getComponent<SphereCollider>()->enabled());
  auto* terrain = world.find("Ground")->getComponent<TerrainCollider>();
  EXPECT_EQ(terrain->size(), Vec2(20.f, 30.f));
  EXPECT_NEAR(terrain->heightAt(10.f, 15.f), 1.f, 1e-5f);
  world.step(0.02);
  EXPECT_EQ(physics.bodyCount(), 1u);
  EXPECT_EQ(physics.colliderCount(), 3u);  // the disabled sphere takes no part
  // The gate's box is 3 high from the ground up.
  EXPECT_NEAR(world.find("Gate")->getComponent<Collider>()->bounds().max().y, 3.f, 1e-4f);
}

TEST_F(PhysicsSceneTest, ABadConstraintNameIsReportedWithItsPlace) {
  std::string err = load(R"({"objects": [{"name": "A", "components": [{"type": "Rigidbody", "constraints": ["FreezeRotationW"]}]}]})");
  EXPECT_NE(err.find("constraints"), std::string::npos) << err;
  EXPECT_NE(err.find("FreezeAll"), std::string::npos) << err;
  EXPECT_EQ(world.find("A"), nullptr);
}

TEST_F(PhysicsSceneTest, DesignerHeightsOfTheWrongLengthAreReportedAndTheGroundIsFlat) {
  LogCapture log;
  ASSERT_EQ(load(R"({"objects": [{"name": "Ground", "components": [
    {"type": "TerrainCollider", "size": [10, 10], "samplesX": 2, "samplesZ": 2, "heights": [0, 1, 2]}]}]})"),
            "");
  world.step(0.02);
  auto texts = log.texts();
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return t.find("heights need samplesX * samplesZ") != std::string::npos; }), 1)
      << ::testing::PrintToString(texts);
  RaycastHit hit;
  ASSERT_TRUE(physics.raycast({5.f, 10.f, 5.f}, vec3::down, 20.f, hit));
  EXPECT_NEAR(hit.point.y, 0.f, 1e-4f);
}

TEST_F(PhysicsTest, HeightsSetByCodeAreCheckedAndTakeEffectAtTheNextStep) {
  GameObject* g = world.createObject("Ground");
  auto* t = g->addComponent<TerrainCollider>();
  EXPECT_FALSE(t->setHeights(3, 3, std::vector<float>(8, 1.f)));
  EXPECT_FALSE(t->setHeights(1, 3, std::vector<float>(3, 1.f)));
  EXPECT_TRUE(t->setHeights(2, 2, [](float x, float) { return x * 0.01f; }));
  EXPECT_NEAR(t->heightAt(500.f, 500.f), 5.f, 1e-3f);
  steps(1);
  RaycastHit hit;
  ASSERT_TRUE(physics.raycast({500.f, 100.f, 500.f}, vec3::down, 200.f, hit));
  EXPECT_NEAR(hit.point.y, 5.f, 1e-3f);
  EXPECT_EQ(hit.collider, t);
  // Set again once the shape stands: the answer follows at once, not at the next step.
  EXPECT_TRUE(t->setHeights(2, 2, [](float, float z) { return 3.f + z * 0.01f; }));
  EXPECT_NEAR(t->heightAt(500.f, 200.f), 5.f, 1e-3f);
  steps(1);
  EXPECT_NEAR(t->heightAt(500.f, 200.f), 5.f, 1e-3f);
  t->setSize({500.f, 500.f});  // the same samples, spread over half the width
  EXPECT_NEAR(t->heightAt(250.f, 250.f), 8.f, 1e-3f);
  EXPECT_EQ(t->heightAt(600.f, 250.f), 0.f) << "outside: the object's height";
}

}  // namespace
}  // namespace sv::test
