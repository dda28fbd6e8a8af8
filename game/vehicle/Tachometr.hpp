#pragma once
// The rev counter needle: a sprite that turns about the screen axis with the engine speed
// it is given (SetCurrentRpm; TachometrFeed passes the player car's engine speed).
#include "platform/core/Component.hpp"
#include "platform/core/Transform.hpp"

namespace sv {
class SpriteRenderer;
template <class T>
class Describe;
}  // namespace sv

namespace sv::game {

class Tachometr : public Behaviour {
  SV_COMPONENT(Tachometr, Behaviour)

 public:
  // Designer fields.
  float currentRPM = 0.f;  // revolutions per minute shown
  float topRPM = 8000.f;   // at the end stop
  int minAnglePointer = -90;
  int maxAnglePointer = 180;
  Ref<SpriteRenderer> image;  // found on the first frame

  void SetCurrentRpm(float _currentRPM) { currentRPM = _currentRPM; }

  Transform* car() const { return car_.get(); }

  void start() override;
  void update() override;

  static void describe(Describe<Tachometr>& d);

 private:
  Ref<Transform> car_;  // looked up like the speedometer's; the needle does not use it
};

}  // namespace sv::game
