#pragma once
// The rev counter needle: a sprite that turns about the screen axis with the engine speed
// it is given (SetCurrentRpm; TachometrFeed passes the player car's engine speed). It finds
// the player's car like the speedometer but does not use it.
#include "game/vehicle/Gauge.hpp"

namespace sv::game {

class Tachometr : public Gauge {
  SV_COMPONENT(Tachometr, Behaviour)

 public:
  // Designer fields, then the gauge's.
  float currentRPM = 0.f;  // revolutions per minute shown
  float topRPM = 8000.f;   // at the end stop

  void SetCurrentRpm(float _currentRPM) { currentRPM = _currentRPM; }

  void update() override;

  static void describe(Describe<Tachometr>& d);
};

}  // namespace sv::game
