#pragma once
// The finish line of the ordered race ("Finish"): it records which gates were passed in
// order, and the car's colliders (tag "CarCollider") driving through it once every gate was
// passed send "RaceOver" to the mission GUI ("GUIController").
#include <vector>

#include "platform/core/Component.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class FinishTrigger : public Behaviour {
  SV_COMPONENT(FinishTrigger, Behaviour)

 public:
  // Designer: one entry per gate, all false at the start.
  std::vector<bool> checkpoint;

  // Gate 0 always counts; gate k only once gate k - 1 has. Others are ignored.
  void SetCheckPointState(int _id);
  // Every gate passed (an empty list counts as all).
  bool AllCheckPointsChecked() const;
  int passedCount() const;
  void InitGO();

  void start() override { InitGO(); }
  void onTriggerEnter(Collider& other) override;

  static void describe(Describe<FinishTrigger>& d);

 private:
  Ref<Transform> guiController;
};

}  // namespace sv::game
