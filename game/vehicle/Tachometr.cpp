/*
 * Hands the stored engine speed and its end stop to the gauge's showReading() at every update;
 * currentRPM holds its last value until something sets it again.
 */
#include "game/vehicle/Tachometr.hpp"

#include "platform/core/Register.hpp"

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

void Tachometr::update() { showReading(currentRPM, topRPM); }

}  // namespace sv::game
