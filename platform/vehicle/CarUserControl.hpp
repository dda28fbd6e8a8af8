#pragma once
// The player's hands on the wheel: turns the input model's named axes and buttons into the
// car controller's intents each frame while the car takes input. Keys, a game pad's stick
// (through the axes' analog part) and scripts all drive the car the same way. While nobody
// touches the controls the intents stay as code or a script left them.
//
// Pushing against the way the car rolls brakes before it reverses, as drivers expect from
// one pedal pair on keys or a stick: above `brakeBelowSpeed` m/s the opposing throttle
// becomes brake.
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Name.hpp"

namespace sv {

template <class T>
class Describe;
class CarController;

class CarUserControl : public Behaviour {
  SV_COMPONENT(CarUserControl, Behaviour)

 public:
  std::string throttleAxis = "Vertical";
  std::string steerAxis = "Horizontal";
  std::string handBrakeButton = "HandBrake";
  float brakeBelowSpeed = 1.f;  // m/s: below it, opposing throttle drives the other way

  void start() override;
  void update() override;

  static void describe(Describe<CarUserControl>& d);

 private:
  CarController* car_ = nullptr;
  Name throttle_, steer_, handBrake_;
  bool touched_ = false;
};

}  // namespace sv
