#pragma once
// A pickup zone for a carcass: a trigger volume that collects the animal it names when the
// player on foot walks into it. It does not test the animal's hit points: the designer puts
// it where only a carcass can be reached (inside the animal's solid body). It collects an
// animal once until the animal's respawn.
#include "platform/core/Component.hpp"
#include "platform/core/Name.hpp"
#include "platform/core/Object.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class Damage : public Behaviour {
  SV_COMPONENT(Damage, Behaviour)

 public:
  // Designer field: the animal (an object with Enemy2) this zone collects.
  Ref<GameObject> rootObject;

  void onTriggerEnter(Collider& other) override;

  static void describe(Describe<Damage>& d);

 private:
  Name playerTag_{"PlayerFPS"};
};

}  // namespace sv::game
