#include "platform/vehicle/CarCamera.hpp"

#include <cmath>

#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/math/Scalar.hpp"

namespace sv {

SV_REGISTER_COMPONENT(CarCamera)

void CarCamera::describe(Describe<CarCamera>& d) {
  d.field("target", &CarCamera::target)
      .field("distance", &CarCamera::distance)
      .field("height", &CarCamera::height)
      .field("lookAtHeight", &CarCamera::lookAtHeight)
      .field("rotationDamping", &CarCamera::rotationDamping)
      .field("heightDamping", &CarCamera::heightDamping)
      .method("SetTarget", &CarCamera::SetTarget);
}

void CarCamera::SetTarget(GameObject* car) { target = car ? &car->transform() : nullptr; }

namespace {
// The car's heading about the vertical axis, degrees; from its forward direction, so that a
// car on its side or roof still has one.
float headingOf(const Transform& t) {
  Vec3 f = t.forward();
  if (f.x * f.x + f.z * f.z < 1e-8f) f = -t.up() * (f.y > 0.f ? 1.f : -1.f);
  return std::atan2(f.x, f.z) * kRad2Deg;
}
// Exponential approach, the same whatever the frame rate.
float approach(float dampingPerSecond, float dt) {
  if (!(dampingPerSecond > 0.f) || !std::isfinite(dampingPerSecond)) return 1.f;
  return 1.f - std::exp(-dampingPerSecond * dt);
}
}  // namespace

void CarCamera::lateUpdate() {
  Transform* car = target.get();
  if (!car) return;
  float wantedYaw = headingOf(*car);
  float wantedY = car->position().y + height;
  if (placedFor_ != car) {
    placedFor_ = car;
    yaw_ = wantedYaw;
    y_ = wantedY;
  } else {
    float dt = time().deltaTime;
    yaw_ += deltaAngle(yaw_, wantedYaw) * approach(rotationDamping, dt);
    y_ += (wantedY - y_) * approach(heightDamping, dt);
  }
  Vec3 behind = Quat::euler(0.f, yaw_, 0.f) * vec3::forward * distance;
  Vec3 p = car->position() - behind;
  p.y = y_;
  transform().setPosition(p);
  transform().lookAt(car->position() + vec3::up * lookAtHeight);
}

}  // namespace sv
