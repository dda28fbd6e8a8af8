#pragma once
// Drives the car's stop and reversing lamps from its controls: the stop lamps light while
// the driver brakes, the reversing lamps while the car is in reverse gear. Nothing else
// calls CarLights.StopMove / RearMove, so without this they stay as the designer left them.
// Calls them only when a state changes (and once on the first frame), so the lamps cost
// nothing while the driver holds a pedal.
#include <optional>

#include "platform/core/Component.hpp"
#include "platform/vehicle/fwd.hpp"

namespace sv::game {

class CarLights;

class DrivingLamps : public Behaviour {
  SV_COMPONENT(DrivingLamps, Behaviour)

 public:
  void start() override;
  void update() override;

  static void describe(Describe<DrivingLamps>&) {}

 private:
  Ref<CarLights> lights_;
  Ref<CarController> controller_;
  std::optional<bool> braking_, reversing_;
};

}  // namespace sv::game
