/*
 * Turns key presses and on-screen buttons into CarLights operations. update() polls the input
 * table while the player drives and calls the same OnBtn methods that the on-screen buttons use;
 * each of these asks lights() for the component and does nothing without it. start() sets curCar
 * once, so a car chosen by the level later is not picked up.
 */
#include "game/vehicle/CarButtons.hpp"

#include "game/level/GameController.hpp"
#include "game/level/GameController2.hpp"
#include "game/vehicle/CarLights.hpp"
#include "game/vehicle/LevelCar.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"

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

// The hunting controller is asked first and decides alone if both are present, by playerInCar
// only; the other controller must also not be paused. Without either the answer is false, so keys
// do nothing.
bool CarButtons::playerDriving() const {
  if (const GameController2* hunt = getComponent<GameController2>()) return hunt->playerInCar;
  if (const GameController* level = getComponent<GameController>()) return level->playerInCar && !level->paused;
  return false;
}

void CarButtons::update() {
  // Tested here, not in the OnBtn methods, so on-screen presses do not depend on who is driving.
  // Leaving early without a car also keeps key presses from logging the warning in lights().
  if (!curCar.get() || !playerDriving()) return;
  Input& in = world().service<Input>();
  // Separate tests, so several presses in one frame all act, in this order.
  if (in.getButtonDown(action::LeftIndicator)) OnBtnOnLeftLight();
  if (in.getButtonDown(action::RightIndicator)) OnBtnOnRightLight();
  if (in.getButtonDown(action::Hazard)) OnBtnEmergencyLight();
  if (in.getButtonDown(action::IndicatorsOff)) OnBtnOffLeftRightLight();
  if (in.getButtonDown(action::Headlights)) OnBtnFrontLight();
  if (in.getButtonDown(action::Horn)) OnBtnHorn();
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
