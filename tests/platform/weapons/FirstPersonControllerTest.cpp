// The character lands on the ground, walks at its speed, is stopped by walls, jumps, climbs
// small steps, and looks round within its pitch limits.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "platform/core/World.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/TerrainCollider.hpp"
#include "platform/weapons/FirstPersonController.hpp"

namespace sv::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class FirstPersonTest : public ::testing::Test {
 protected:
  FirstPersonTest() {
    // Ground: top face at y = 0.
    solid("Ground", {0.f, -0.5f, 0.f}, {100.f, 1.f, 100.f});
  }
  GameObject* solid(const char* name, Vec3 at, Vec3 size) {
    GameObject* o = world.createObject(name);
    o->transform().setPosition(at);
    o->addComponent<BoxCollider>()->setSize(size);
    return o;
  }
  // A 1.8 m capsule (radius 0.4) whose origin is its centre, dropped from `at`.
  FirstPersonController* character(Vec3 at) {
    GameObject* p = world.createObject("Player");
    p->transform().setPosition(at);
    auto* capsule = p->addComponent<CapsuleCollider>();
    capsule->setRadius(0.4f);
    capsule->setHeight(1.8f);
    p->addComponent<Rigidbody>()->setIsKinematic(true);
    GameObject* eye = world.createObject("View", &p->transform());
    eye->transform().setLocalPosition({0.f, 0.7f, 0.f});
    auto* c = p->addComponent<FirstPersonController>();
    c->view = &eye->transform();
    return c;
  }
  void run(double seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) world.step(kFrame);
  }
  World world;
};

TEST_F(FirstPersonTest, FallsAndLandsOnTheGround) {
  FirstPersonController* c = character({0.f, 3.f, 0.f});
  run(0.1);
  EXPECT_FALSE(c->isGrounded());
  EXPECT_LT(c->verticalSpeed(), 0.f);
  run(2.0);
  EXPECT_TRUE(c->isGrounded());
  EXPECT_NEAR(c->transform().position().y, 0.9f, 0.05f);
  EXPECT_EQ(c->verticalSpeed(), 0.f);
}

TEST_F(FirstPersonTest, WalksAtItsSpeedInItsOwnFrame) {
  FirstPersonController* c = character({0.f, 0.95f, 0.f});
  c->walkSpeed = 4.f;
  run(0.5);
  c->aim({90.f, 0.f});  // now facing +x
  c->move({0.f, 0.f, 1.f});
  run(2.0);
  Vec3 p = c->transform().position();
  EXPECT_NEAR(p.x, 8.f, 0.3f);
  EXPECT_NEAR(p.z, 0.f, 0.05f);
  EXPECT_TRUE(c->isGrounded());
  // Longer than one, a direction is cut to full speed, not beyond.
  c->move({0.f, 0.f, 10.f});
  run(1.0);
  EXPECT_NEAR(c->transform().position().x, 12.f, 0.4f);
}

TEST_F(FirstPersonTest, CannotWalkThroughAWallAndSlidesAlongIt) {
  solid("Wall", {0.f, 1.5f, 5.f}, {20.f, 3.f, 1.f});  // near face at z = 4.5
  FirstPersonController* c = character({0.f, 0.95f, 0.f});
  run(0.5);
  c->move({0.f, 0.f, 1.f});
  run(3.0);
  Vec3 p = c->transform().position();
  EXPECT_LT(p.z, 4.5f - 0.4f + 0.01f);
  EXPECT_GT(p.z, 4.5f - 0.4f - 0.1f) << "it walked up to the wall";
  // Walking into the wall at an angle slides along it.
  c->move({1.f, 0.f, 1.f});
  run(1.0);
  Vec3 q = c->transform().position();
  EXPECT_GT(q.x, p.x + 2.f);
  EXPECT_LT(q.z, 4.5f - 0.4f + 0.01f);
  // A fast runner does not tunnel through a thin wall either.
  solid("Thin", {0.f, 1.5f, -3.f}, {20.f, 3.f, 0.05f});
  c->walkSpeed = 40.f;
  c->move({0.f, 0.f, -1.f});
  run(2.0);
  EXPECT_GT(c->transform().position().z, -3.f);
}

TEST_F(FirstPersonTest, JumpsWhileTheFlagIsSetAndClimbsOnlySmallSteps) {
  FirstPersonController* c = character({0.f, 0.95f, 0.f});
  run(0.5);
  c->jump = true;
  run(0.2);
  float high = c->transform().position().y;
  EXPECT_GT(high, 1.3f);
  EXPECT_FALSE(c->isGrounded());
  c->jump = false;
  run(1.5);
  EXPECT_TRUE(c->isGrounded());
  EXPECT_NEAR(c->transform().position().y, 0.9f, 0.05f);

  solid("Kerb", {0.f, 0.1f, 5.f}, {4.f, 0.2f, 6.f});    // 0.2 m high from z = 2: stepped up
  solid("Ledge", {0.f, 0.5f, 11.f}, {4.f, 1.f, 2.f});   // 1 m high from z = 10: blocks
  c->move({0.f, 0.f, 1.f});
  run(1.0);
  EXPECT_NEAR(c->transform().position().y, 1.1f, 0.06f) << "on the kerb";
  run(3.0);
  EXPECT_LT(c->transform().position().z, 10.f - 0.4f + 0.01f) << "stopped at the ledge";
}

TEST_F(FirstPersonTest, WalksUpAGentleSlopeOfTheTerrainButNotUpACliff) {
  GameObject* land = world.createObject("Terrain");
  land->transform().setPosition({-20.f, 0.f, 0.f});
  auto* terrain = land->addComponent<TerrainCollider>();
  terrain->setSize({40.f, 60.f});
  // Flat to z = 10, a 1-in-5 slope to z = 30, then a cliff.
  auto height = [](float, float z) {
    float h = z > 10.f ? 0.2f * (std::min(z, 30.f) - 10.f) : 0.f;
    return z > 30.f ? h + 3.f * (z - 30.f) : h;
  };
  ASSERT_TRUE(terrain->setHeights(41, 61, height));
  FirstPersonController* c = character({0.f, 0.95f, 5.f});
  run(0.5);
  c->move({0.f, 0.f, 1.f});
  run(3.0);  // 15 m on: up the slope to z = 20
  Vec3 p = c->transform().position();
  EXPECT_GT(p.z, 18.f);
  EXPECT_NEAR(p.y - 0.9f, terrain->heightAt(p.x, p.z), 0.15f) << "standing on the slope";
  EXPECT_TRUE(c->isGrounded());
  run(4.0);
  p = c->transform().position();
  EXPECT_LT(p.z, 31.f) << "the cliff stops it";
  EXPECT_LT(p.y, 4.f + 0.9f + 1.f) << "at most a step up the cliff face";
}

TEST_F(FirstPersonTest, AimTurnsTheBodyAndPitchesTheViewWithinItsLimits) {
  FirstPersonController* c = character({0.f, 0.95f, 0.f});
  c->minPitch = -60.f;
  c->maxPitch = 70.f;
  c->aim({30.f, 20.f});
  EXPECT_NEAR(c->yaw(), 30.f, 1e-3f);
  EXPECT_NEAR(c->pitch(), 20.f, 1e-3f);
  c->aim({0.f, 200.f});
  EXPECT_NEAR(c->pitch(), 70.f, 1e-3f);
  c->aim({0.f, -500.f});
  EXPECT_NEAR(c->pitch(), -60.f, 1e-3f);
  // Looking up: the view's forward points upward; the body stays level.
  EXPECT_GT(c->view->forward().y, 0.8f);
  EXPECT_NEAR(c->transform().forward().y, 0.f, 1e-5f);
  // A turn made by other code (leaving a car) is kept by the next aim.
  c->transform().setRotation(Quat::euler(0.f, 180.f, 0.f));
  c->aim({10.f, 0.f});
  EXPECT_NEAR(c->yaw(), 190.f, 1e-3f);
  c->aim({std::nanf(""), 0.f});
  EXPECT_NEAR(c->yaw(), 190.f, 1e-3f);
}

}  // namespace
}  // namespace sv::test
