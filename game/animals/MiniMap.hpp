#pragma once
// The heading-up mini-map of the hunting level: its camera hangs 600 units above the player
// (or the car while the player drives), looks straight down and turns with the heading; the
// player's marker and the car's two markers (near: at the car; far: an arrow on the map's rim
// toward a car out of reach) float 300 units up, where that camera sees them.
#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"
#include "platform/math/Vector.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class MiniMap : public Behaviour {
  SV_COMPONENT(MiniMap, Behaviour)

 public:
  // Designer fields.
  Ref<Transform> playerFpsIndicatorTransform;
  Ref<Transform> playerCarIndicatorTransformNear;
  Ref<Transform> playerCarIndicatorTransformFar;
  // Filled on the first frame from the hunting level controller: the first child of the
  // player on foot (the view, which turns with the player) and the car.
  Ref<Transform> playerFpsTransform;
  Ref<Transform> playerCarTransform;
  Ref<Transform> miniMapCamera;
  // Units: the reach of the map for the car markers, and the far marker's rim distance.
  float carDistance = 0.f;

  static constexpr float kMarkerHeight = 300.f;
  static constexpr float kCameraHeight = 600.f;

  void start() override;
  void update() override;

  static void describe(Describe<MiniMap>& d);

 private:
  void followCar(Transform& car);
  void followPlayer(Transform& player);

  Vec3 actualDirection{0.f};
  Vec3 actualPosition{0.f};
};

}  // namespace sv::game
