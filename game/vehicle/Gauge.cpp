/*
 * Finds the needle sprite and the player's car once, with lookup warnings under the concrete
 * gauge's name, then turns its own transform for each reading.
 */
#include "game/vehicle/Gauge.hpp"

#include "game/vehicle/LevelCar.hpp"
#include "game/vehicle/Needle.hpp"
#include "platform/core/World.hpp"

namespace sv::game {

void Gauge::start() {
  image = getComponent<SpriteRenderer>();
  if (GameObject* car = mainPlayerCar(world(), type().name.c_str())) car_ = &car->transform();
}

void Gauge::showReading(float value, float top) {
  turnNeedle(transform(), needleAngle(value, top, minAnglePointer, maxAnglePointer));
}

}  // namespace sv::game
