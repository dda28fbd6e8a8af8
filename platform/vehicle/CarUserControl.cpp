/*
 * Reads the player's axes and hand-brake button each frame and writes them as intents to the
 * CarController on the same object, choosing throttle or brake by the way the car rolls. The names
 * are resolved once in start, so changing the strings later has no effect. Without a controller,
 * or while it takes no input, update does nothing.
 */
#include "platform/vehicle/CarUserControl.hpp"

#include <cmath>

#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/vehicle/CarController.hpp"

namespace sv {

SV_REGISTER_COMPONENT(CarUserControl)

void CarUserControl::describe(Describe<CarUserControl>& d) {
  d.field("throttleAxis", &CarUserControl::throttleAxis)
      .field("steerAxis", &CarUserControl::steerAxis)
      .field("handBrakeButton", &CarUserControl::handBrakeButton)
      .field("brakeBelowSpeed", &CarUserControl::brakeBelowSpeed);
}

void CarUserControl::start() {
  car_ = getComponent<CarController>();
  if (!car_) Log::write(LogLevel::Warning, "vehicle", gameObject().name() + ": CarUserControl needs a CarController on its object");
  throttle_ = Name(throttleAxis);
  steer_ = Name(steerAxis);
  handBrake_ = Name(handBrakeButton);
}

void CarUserControl::update() {
  if (!car_ || !car_->controlEnabled()) return;
  const Input& in = world().service<Input>();
  float throttle = in.getAxis(throttle_);
  float steer = in.getAxis(steer_);
  bool handBrake = in.getButton(handBrake_);
  // Untouched controls leave the intents alone, so that a script or another driver that
  // set them is not overruled every frame; letting go writes the rest position once.
  bool touched = throttle != 0.f || steer != 0.f || handBrake;
  if (!touched && !touched_) return;
  touched_ = touched;
  float rolling = car_->forwardSpeed();
  // Opposite signs make the product negative: throttle -0.5 while rolling forward at 5 m/s gives
  // -2.5, so the brake becomes 0.5 and the throttle 0.
  if (throttle * rolling < 0.f && std::fabs(rolling) > brakeBelowSpeed) {
    car_->brakeInput = std::fabs(throttle);
    car_->throttleInput = 0.f;
  } else {
    car_->brakeInput = 0.f;
    car_->throttleInput = throttle;
  }
  car_->steerInput = steer;
  car_->handBrake = handBrake;
}

}  // namespace sv
