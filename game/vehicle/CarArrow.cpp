/*
 * Finds the player car once in start(), then at each physics step places the marker at the car's
 * position plus a fixed offset.
 */
#include "game/vehicle/CarArrow.hpp"

#include "game/level/GameController2.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(CarArrow)

void CarArrow::describe(Describe<CarArrow>& d) { d.field("offsetY", &CarArrow::offsetY); }

void CarArrow::start() {
  myTransform = &transform();
  // Fixed here: changing offsetY later has no effect.
  offset = Vec3(0.f, offsetY, 0.f);
  const GameController2* level = GameController2::Instance.get();
  GameObject* car = level ? level->playerCar.get() : nullptr;
  if (car)
    target_ = &car->transform();
  else
    Log::warning("CarArrow: no player car in this level");
}

void CarArrow::fixedUpdate() {
  const Transform* car = target_.get();
  Transform* self = myTransform.get();
  if (!car || !self) return;
  self->setPosition(car->position() + offset);
  // Keeps the y angle alone: a car at (30, 90, 10) gives the marker (0, 90, 0).
  self->setRotation(Quat::euler(0.f, car->eulerAngles().y, 0.f));
}

}  // namespace sv::game
