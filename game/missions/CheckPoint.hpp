#pragma once
// One gate of a checkpoint course: the player's rigid body (tag "Player") driving through
// it reports the gate once to the camera's soundPlayer, and the gate is gone.
#include "platform/core/Component.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class CheckPoint : public Behaviour {
  SV_COMPONENT(CheckPoint, Behaviour)

 public:
  bool counted() const { return check; }

  void onTriggerEnter(Collider& other) override;

  static void describe(Describe<CheckPoint>& d);

 private:
  // Several colliders of one car enter in the same step; only the first counts.
  bool check = false;
};

}  // namespace sv::game
