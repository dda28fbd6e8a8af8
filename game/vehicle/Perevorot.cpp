#include "game/vehicle/Perevorot.hpp"

#include "game/level/GameController2.hpp"
#include "game/vehicle/LevelCar.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/physics/Collider.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(Perevorot)

bool Perevorot::isTriggered = false;

void Perevorot::describe(Describe<Perevorot>&) {}

namespace {
bool isTerrain(const Collider& c) {
  static const Name terrain("Terrain");
  return c.gameObject().compareTag(terrain);
}
}  // namespace

void Perevorot::awake() { gameCtrl = mainLevelController(world(), "Perevorot"); }

bool Perevorot::playerInCar() const {
  const GameController2* gc = gameCtrl.get();
  return gc && gc->playerInCar;
}

void Perevorot::touch(Collider& other) {
  if (!isTerrain(other) || isTriggered) return;
  isTriggered = true;
  if (playerInCar()) showResetButton(true);
}

void Perevorot::onTriggerExit(Collider& other) {
  if (!isTerrain(other) || !isTriggered) return;
  isTriggered = false;
  if (playerInCar()) showResetButton(false);
}

void Perevorot::showResetButton(bool show) {
  // The reset-car and enter/exit-car buttons belong to the level HUD, which the game does
  // not have yet; the hunting level has neither button nor a reset.
  Log::info(show ? "Perevorot: the car is on its roof; the level has no reset-car button to show"
                 : "Perevorot: the car is back on its wheels");
}

}  // namespace sv::game
