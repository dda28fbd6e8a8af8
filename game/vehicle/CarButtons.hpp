#pragma once
// The on-screen car buttons' operations, on the level controller's object ("MAIN"): each
// press looks up the CarLights of the player's car afresh and calls the matching operation.
// The same operations are bound to keys and controller buttons (the input table's
// LeftIndicator, RightIndicator, Hazard, IndicatorsOff, Headlights and Horn), read while the
// player sits in the car.
#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class CarLights;

class CarButtons : public Behaviour {
  SV_COMPONENT(CarButtons, Behaviour)

 public:
  void OnBtnOnLeftLight();
  void OnBtnOnRightLight();
  void OnBtnEmergencyLight();
  void OnBtnOffLeftRightLight();
  void OnBtnFrontLight();
  void OnBtnHorn();

  GameObject* car() const { return curCar.get(); }

  void start() override;
  void update() override;

  static void describe(Describe<CarButtons>& d);

 private:
  // The car's lights, or nullptr with a warning (a press before the first frame, a car
  // without lights).
  CarLights* lights() const;
  bool playerDriving() const;

  Ref<GameObject> curCar;
};

}  // namespace sv::game
