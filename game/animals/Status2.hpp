#pragma once
// A simple damage receiver: at zero hit points the model plays its "death" clip and the
// object's rigid body freezes (kinematic). Practice targets use it.
#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"
#include "platform/math/Vector.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class Status2 : public Behaviour {
  SV_COMPONENT(Status2, Behaviour)

 public:
  // Designer fields.
  Ref<Transform> Myself;  // the model part with the Animation
  int hp = 100;

  // Ignored once hp is 0 or less; `velosity` is not used.
  void ApplyDamage(int damage, Vec3 velosity);

  static void describe(Describe<Status2>& d);
};

}  // namespace sv::game
