#include "game/vehicle/Tachometr.hpp"

#include "game/vehicle/LevelCar.hpp"
#include "game/vehicle/Needle.hpp"
#include "platform/core/Register.hpp"
#include "platform/render/SpriteRenderer.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(Tachometr)

void Tachometr::describe(Describe<Tachometr>& d) {
  d.field("currentRPM", &Tachometr::currentRPM)
      .field("topRPM", &Tachometr::topRPM)
      .field("minAnglePointer", &Tachometr::minAnglePointer)
      .field("maxAnglePointer", &Tachometr::maxAnglePointer)
      .field("image", &Tachometr::image)
      .method("SetCurrentRpm", &Tachometr::SetCurrentRpm);
}

void Tachometr::start() {
  image = getComponent<SpriteRenderer>();
  if (GameObject* car = mainPlayerCar(world(), "Tachometr")) car_ = &car->transform();
}

void Tachometr::update() {
  turnNeedle(transform(), needleAngle(currentRPM, topRPM, minAnglePointer, maxAnglePointer));
}

}  // namespace sv::game
