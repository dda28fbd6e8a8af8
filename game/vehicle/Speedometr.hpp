#pragma once
// The speedometer needle: a sprite that turns about the screen axis with the player car's
// ground speed, measured from the car's rigid body on every third frame.
#include "platform/core/Component.hpp"
#include "platform/core/Transform.hpp"

namespace sv {
class SpriteRenderer;
template <class T>
class Describe;
}  // namespace sv

namespace sv::game {

class Speedometr : public Behaviour {
  SV_COMPONENT(Speedometr, Behaviour)

 public:
  // Designer fields.
  float currentSpeed = 0.f;  // km/h, the last measurement (overwritten by it)
  float topSpeed = 150.f;    // km/h at the end stop
  int minAnglePointer = -90;  // degrees at rest
  int maxAnglePointer = 180;  // degrees at topSpeed and above
  Ref<SpriteRenderer> image;  // the needle sprite on this object, found on the first frame

  Transform* car() const { return car_.get(); }

  void start() override;
  void update() override;

  static void describe(Describe<Speedometr>& d);

 private:
  int showSpeedCounter = 0;
  Ref<Transform> car_;
};

}  // namespace sv::game
