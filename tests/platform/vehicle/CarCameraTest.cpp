// The chase camera jumps behind a new target, then follows its heading and height with lag.
#include <gtest/gtest.h>

#include "platform/core/World.hpp"
#include "platform/vehicle/CarCamera.hpp"

namespace sv::test {
namespace {

TEST(CarCamera, SitsBehindAndAboveThenSwingsRoundWithTheCarsHeading) {
  World world;
  GameObject* car = world.createObject("Car");
  car->transform().setPosition({10.f, 0.f, 5.f});
  auto* cam = world.createObject("Camera")->addComponent<CarCamera>();
  cam->distance = 6.f;
  cam->height = 2.f;
  cam->setTarget(&car->transform());
  world.step(1.0 / 60.0);
  Vec3 p = cam->transform().position();
  EXPECT_NEAR(p.x, 10.f, 1e-4f);
  EXPECT_NEAR(p.y, 2.f, 1e-4f);
  EXPECT_NEAR(p.z, -1.f, 1e-4f);
  Vec3 toCar = normalized(car->transform().position() + Vec3(0.f, 1.f, 0.f) - p);
  EXPECT_NEAR(glm::dot(cam->transform().forward(), toCar), 1.f, 1e-4f);

  // The car turns to face +x: one frame later the camera has only begun to swing round...
  car->transform().setEulerAngles({0.f, 90.f, 0.f});
  world.step(1.0 / 60.0);
  p = cam->transform().position();
  EXPECT_LT(p.x, 9.9f) << "it moved toward the new behind";
  EXPECT_GT(p.z, -1.f);
  EXPECT_LT(p.z, 5.f - 0.5f) << "but it is not there yet";
  // ...and after a few seconds it is behind the car, at its distance.
  for (int i = 0; i < 300; ++i) world.step(1.0 / 60.0);
  p = cam->transform().position();
  EXPECT_NEAR(p.x, 4.f, 1e-2f);
  EXPECT_NEAR(p.z, 5.f, 1e-2f);

  // The camera stays put without a target.
  cam->setTarget(nullptr);
  car->transform().setPosition({100.f, 0.f, 100.f});
  world.step(1.0 / 60.0);
  EXPECT_NEAR(cam->transform().position().x, 4.f, 1e-2f);
}

}  // namespace
}  // namespace sv::test
