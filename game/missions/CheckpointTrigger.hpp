#pragma once
// A numbered gate of the ordered race: the car's colliders (tag "CarCollider") driving
// through it mark gate `id` at the finish line, which counts it only in order.
#include "platform/core/Component.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class CheckpointTrigger : public Behaviour {
  SV_COMPONENT(CheckpointTrigger, Behaviour)

 public:
  int id = 0;  // designer: the gate's place in the race, from 0

  // Finds the scene object "Finish"; without it the gate ignores every contact.
  void InitGO();

  void start() override { InitGO(); }
  void onTriggerEnter(Collider& other) override;

  static void describe(Describe<CheckpointTrigger>& d);

 private:
  Ref<Transform> finishT;
};

}  // namespace sv::game
