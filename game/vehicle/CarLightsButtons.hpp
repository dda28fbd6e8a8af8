#pragma once
// The level's light buttons for a car made from a template. A template cannot name the
// objects of the level it is made in, so the car's CarLights comes without its four button
// images; this component, beside the level controller ("MAIN"), hands the level's images to
// the player car's lights on its first frame, unlit, so that the lights tint them.
#include "platform/core/Component.hpp"

namespace sv {
class Image;
template <class T>
class Describe;
}  // namespace sv

namespace sv::game {

class CarLightsButtons : public Behaviour {
  SV_COMPONENT(CarLightsButtons, Behaviour)

 public:
  // Designer fields: the level's button images. A slot the car already fills is left alone.
  Ref<Image> btnLeftLight, btnRightLight, btnEmergencyLight, btnFrontLight;

  void start() override;

  static void describe(Describe<CarLightsButtons>& d);
};

}  // namespace sv::game
