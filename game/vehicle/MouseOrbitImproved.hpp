#pragma once
// A camera that circles its target: slowly by itself, turned by one finger, zoomed by two.
// A touch pauses the automatic orbit for `delay` seconds after the last touch. It does
// nothing at all without a target or without a Camera on its object.
#include "platform/core/Component.hpp"
#include "platform/input/Input.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class MouseOrbitImproved : public Behaviour {
  SV_COMPONENT(MouseOrbitImproved, Behaviour)

 public:
  // Designer fields.
  Ref<Transform> target;
  float distance = 1.5f;     // metres from the target; pinching changes it without bounds
  float cameraSpeed = 0.5f;  // factor of the automatic orbit
  float xSpeed = 175.f;
  float ySpeed = 75.f;
  float pinchSpeed = 0.f;
  int yMinLimit = 10;  // degrees of elevation
  int yMaxLimit = 80;

  // Starts a manual phase now, as a touch does: the automatic orbit waits `delay` seconds.
  void ManualRotate();
  // angle + 360 below -360, then - 360 above 360, then into [min, max] (max wins when the
  // designer gave min > max).
  static float ClampAngle(float angle, float min, float max);

  float orbitX() const { return x; }
  float orbitY() const { return y; }
  bool manual() const { return isManualRotate; }

  void awake() override;
  void start() override;
  void update() override;

  static void describe(Describe<MouseOrbitImproved>& d);

 private:
  float lastDist = 0.f;
  float curDist = 0.f;
  float x = 0.f;  // degrees about the vertical axis
  float y = 0.f;  // degrees of elevation
  Touch touch;
  bool isManualRotate = false;
  float startTime = 0.f;
  float endTime = 0.f;
  float delay = 5.f;
  Ref<Transform> myTransform;
};

}  // namespace sv::game
