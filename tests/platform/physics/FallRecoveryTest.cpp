// A body that falls out of the world comes back where it started, at rest, with a log line.
#include <gtest/gtest.h>

#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/FallRecovery.hpp"
#include "platform/physics/Rigidbody.hpp"

namespace sv::test {
namespace {

TEST(FallRecovery, ABodyBelowTheFloorIsPutBackAtItsSpawnPointAtRest) {
  LogCapture log;
  World world;
  GameObject* car = world.createObject("Car");
  car->transform().setPosition({3.f, 1.f, 4.f});
  car->addComponent<BoxCollider>();
  car->addComponent<Rigidbody>();
  auto* recovery = car->addComponent<FallRecovery>();
  recovery->floorY = -5.f;
  // No ground: it falls from the first step on.
  for (int i = 0; i < 40 && recovery->recoveries() == 0; ++i) world.step(0.05);
  ASSERT_EQ(recovery->recoveries(), 1);
  world.step(0.0);
  const Vec3 at = car->transform().position();
  EXPECT_NEAR(at.x, 3.f, 1e-3f);
  EXPECT_NEAR(at.z, 4.f, 1e-3f);
  EXPECT_GT(at.y, 0.f);
  EXPECT_LT(glm::length(car->getComponent<Rigidbody>()->velocity()), 1.5f) << "at rest, not still falling fast";
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.texts()[0].find("Car fell below the world"), std::string::npos) << log.texts()[0];
}

}  // namespace
}  // namespace sv::test
