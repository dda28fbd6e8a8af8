#pragma once
// Paints a car in a level with the colour the player chose for it in the garage, stored
// under "CarColor2" + the car's number; amber when the garage stored none. The paint is
// opaque whatever alpha was stored.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/math/Color.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class CarSettingsLevel : public Behaviour {
  SV_COMPONENT(CarSettingsLevel, Behaviour)

 public:
  // Designer fields.
  int carId = 0;  // the car's number in the garage's list
  std::vector<Ref<Transform>> colorableParts;
  // State: the colour the parts were given on the first frame.
  Color appliedColor;

  void start() override;

  static void describe(Describe<CarSettingsLevel>& d);
};

}  // namespace sv::game
