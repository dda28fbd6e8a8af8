#pragma once
// What the dashboard's two needle gauges (Speedometr, Tachometr) share: the needle sprite on
// their own object and the player's car, both found on the first frame, and a needle turned
// between two designer angles.
#include "platform/core/Component.hpp"
#include "platform/core/Transform.hpp"
#include "platform/render/SpriteRenderer.hpp"

namespace sv::game {

class Gauge : public Behaviour {
 public:
  // Designer fields (each gauge declares them after its own).
  int minAnglePointer = -90;  // degrees at rest
  int maxAnglePointer = 180;  // degrees at the top of the scale and above
  Ref<SpriteRenderer> image;  // the needle sprite on this object, found on the first frame

  Transform* car() const { return car_.get(); }

  void start() override;

 protected:
  // Turns the needle to `value` on a scale up to `top`.
  void showReading(float value, float top);

  Ref<Transform> car_;
};

}  // namespace sv::game
