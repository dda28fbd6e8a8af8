#pragma once
// A chase camera for a car: it stays `distance` metres behind the target and `height`
// metres above it, swinging round to the car's heading and rising or falling to its height
// with some lag, and looks at a point just above the car. It jumps into place when its
// target changes.
#include "platform/core/Component.hpp"
#include "platform/core/Transform.hpp"

namespace sv {

template <class T>
class Describe;

class CarCamera : public Behaviour {
  SV_COMPONENT(CarCamera, Behaviour)

 public:
  // Designer fields.
  Ref<Transform> target;      // the car; empty: the camera stays where it is
  float distance = 6.f;       // metres behind
  float height = 2.5f;        // metres above
  float lookAtHeight = 1.f;   // metres above the car's origin the camera looks at
  float rotationDamping = 3.f;  // per second; larger follows the heading faster
  float heightDamping = 2.f;    // per second

  void setTarget(Transform* t) { target = t; }

  void lateUpdate() override;

  static void describe(Describe<CarCamera>& d);

 private:
  void SetTarget(GameObject* car);

  Ref<Transform> placedFor_;  // the target the camera last jumped into place for
  float yaw_ = 0.f, y_ = 0.f;
};

}  // namespace sv
