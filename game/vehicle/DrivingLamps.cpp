/*
 * Each frame reads the controls of the CarController on this object and passes changes on to its
 * CarLights. Both are looked up in start(); while either is missing, update() does nothing.
 */
#include "game/vehicle/DrivingLamps.hpp"

#include "game/vehicle/CarLights.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/vehicle/CarController.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(DrivingLamps)

void DrivingLamps::start() {
  lights_ = getComponent<CarLights>();
  controller_ = getComponent<CarController>();
  if (!lights_ || !controller_) Log::warning("DrivingLamps: needs CarLights and CarController on " + gameObject().name());
}

void DrivingLamps::update() {
  CarLights* lights = lights_.get();
  const CarController* car = controller_.get();
  if (!lights || !car) return;
  const bool driven = car->controlEnabled();
  const bool braking = driven && (car->brakeInput > 0.f || car->handBrake);
  const bool reversing = driven && car->currentGear() < 0;
  // An empty optional differs from both true and false, so the first frame sends even an "off".
  if (braking_ != braking) lights->StopMove(braking);
  if (reversing_ != reversing) lights->RearMove(reversing);
  braking_ = braking;
  reversing_ = reversing;
}

}  // namespace sv::game
