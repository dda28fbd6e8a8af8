/*
 * Measures the car's ground speed on every third update and passes the latest value to the needle
 * on every one.
 */
#include "game/vehicle/Speedometr.hpp"

#include <cmath>

#include "platform/core/Register.hpp"
#include "platform/physics/Rigidbody.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(Speedometr)

void Speedometr::describe(Describe<Speedometr>& d) {
  d.field("currentSpeed", &Speedometr::currentSpeed)
      .field("topSpeed", &Speedometr::topSpeed)
      .field("minAnglePointer", &Speedometr::minAnglePointer)
      .field("maxAnglePointer", &Speedometr::maxAnglePointer)
      .field("image", &Speedometr::image);
}

void Speedometr::update() {
  // The counter runs 1, 2, 3 and restarts at 0, so the first measurement comes on the third
  // update.
  if (++showSpeedCounter > 2) {
    showSpeedCounter = 0;
    if (Transform* car = car_.get())
      if (const Rigidbody* body = car->gameObject().getComponent<Rigidbody>()) {
        // Ground speed in the car's own frame: what the car climbs or falls does not count.
        const Vec3 v = body->velocity();
        const float ahead = glm::dot(v, car->forward());
        const float aside = glm::dot(v, car->right());
        // 3 m/s ahead and 4 m/s aside make 5 m/s, shown as 18 km/h.
        currentSpeed = std::sqrt(ahead * ahead + aside * aside) * 3.6f;
      }
  }
  // Without a car or body the last speed stays and is still shown.
  showReading(currentSpeed, topSpeed);
}

}  // namespace sv::game
