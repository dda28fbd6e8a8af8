#pragma once
// The speedometer needle: a sprite that turns about the screen axis with the player car's
// ground speed, measured from the car's rigid body on every third frame.
#include "game/vehicle/Gauge.hpp"

namespace sv::game {

class Speedometr : public Gauge {
  SV_COMPONENT(Speedometr, Behaviour)

 public:
  // Designer fields, then the gauge's.
  float currentSpeed = 0.f;  // km/h, the last measurement (overwritten by it)
  float topSpeed = 150.f;    // km/h at the end stop

  void update() override;

  static void describe(Describe<Speedometr>& d);

 private:
  int showSpeedCounter = 0;
};

}  // namespace sv::game
