#pragma once
// The trigger zone in the car where the player on foot may get in: while the player stands
// in it, the hunting level's enter-car button shows. Its transform is also where the player
// leaves the car.
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Name.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class CarEntrance : public Behaviour {
  SV_COMPONENT(CarEntrance, Behaviour)

 public:
  // The zone's "onTriggerEnter" flag: true while the player on foot is inside.
  bool playerInside() const { return onTriggerEnter_; }

  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

  static void describe(Describe<CarEntrance>& d);

 private:
  void showButton(bool visible) const;

  // Named after the flag's designer name; the trigger hook has the plain name.
  bool onTriggerEnter_ = false;
  Name playerTag_{"PlayerFPS"};
};

}  // namespace sv::game
