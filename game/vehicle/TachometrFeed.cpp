/*
 * Finds the gauge on its own object and the engine in the player's car once, at start, then copies
 * the engine speed across at each fixed step.
 */
#include "game/vehicle/TachometrFeed.hpp"

#include "game/vehicle/LevelCar.hpp"
#include "game/vehicle/Tachometr.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/vehicle/CarController.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(TachometrFeed)

void TachometrFeed::start() {
  gauge_ = getComponent<Tachometr>();
  if (!gauge_) Log::warning("TachometrFeed: no Tachometr on " + gameObject().name());
  if (GameObject* car = mainPlayerCar(world(), "TachometrFeed")) {
    engine_ = car->getComponentInChildren<CarController>(true);
    if (!engine_) Log::warning("TachometrFeed: the player's car has no CarController");
  }
}

void TachometrFeed::fixedUpdate() {
  // Both references are tested at every step: with either one missing nothing is passed, and the
  // gauge keeps its last value.
  if (Tachometr* gauge = gauge_.get())
    if (const CarController* engine = engine_.get()) gauge->SetCurrentRpm(engine->engineRpm());
}

}  // namespace sv::game
