#include "game/vehicle/CarButtons.hpp"

#include "game/level/GameController.hpp"
#include "game/level/GameController2.hpp"
#include "game/vehicle/CarLights.hpp"
#include "game/vehicle/LevelCar.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(CarButtons)

void CarButtons::describe(Describe<CarButtons>& d) {
  d.method("OnBtnOnLeftLight", &CarButtons::OnBtnOnLeftLight)
      .method("OnBtnOnRightLight", &CarButtons::OnBtnOnRightLight)
      .method("OnBtnEmergencyLight", &CarButtons::OnBtnEmergencyLight)
      .method("OnBtnOffLeftRightLight", &CarButtons::OnBtnOffLeftRightLight)
      .method("OnBtnFrontLight", &CarButtons::OnBtnFrontLight)
      .method("OnBtnHorn", &CarButtons::OnBtnHorn);
}

void CarButtons::start() {
  if (getComponent<GameController>() || getComponent<GameController2>())
    curCar = levelPlayerCar(gameObject());
  else
    Log::warning("CarButtons: no level controller on " + gameObject().name());
}

CarLights* CarButtons::lights() const {
  GameObject* car = curCar.get();
  CarLights* found = car ? car->getComponent<CarLights>() : nullptr;
  if (!found) Log::warning("CarButtons: the player's car has no CarLights");
  return found;
}

void CarButtons::OnBtnOnLeftLight() {
  if (CarLights* l = lights()) l->OnLeftLight();
}
void CarButtons::OnBtnOnRightLight() {
  if (CarLights* l = lights()) l->OnRightLight();
}
void CarButtons::OnBtnEmergencyLight() {
  if (CarLights* l = lights()) l->EmergencyLight();
}
void CarButtons::OnBtnOffLeftRightLight() {
  if (CarLights* l = lights()) l->OffLeftRightLight();
}
void CarButtons::OnBtnFrontLight() {
  if (CarLights* l = lights()) l->FrontLight();
}
void CarButtons::OnBtnHorn() {
  if (CarLights* l = lights()) l->Horn();
}

}  // namespace sv::game
