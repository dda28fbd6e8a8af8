#pragma once
// A marker that hovers `offsetY` above the hunting level's player car and turns with the
// car's heading only: it stays level while the car climbs, leans or rolls over.
#include "platform/core/Component.hpp"
#include "platform/core/Transform.hpp"
#include "platform/math/Vector.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class CarArrow : public Behaviour {
  SV_COMPONENT(CarArrow, Behaviour)

 public:
  float offsetY = 20.f;  // designer field: metres above the car

  Transform* target() const { return target_.get(); }

  void start() override;
  void fixedUpdate() override;

  static void describe(Describe<CarArrow>& d);

 private:
  Ref<Transform> target_;
  Ref<Transform> myTransform;
  Vec3 offset{0.f};
};

}  // namespace sv::game
