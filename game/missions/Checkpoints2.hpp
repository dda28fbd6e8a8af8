#pragma once
// The two-lap cube run: the children of this object are pickup cubes (CheckCube). Each
// pickup pays the next prize of a rising table through the level controller; when the
// first lap is taken the cubes come back 2.5 s later, and when the second is taken the
// controller hears that all checkpoints were taken (its pause menu comes up 5 s later).
#include <array>
#include <vector>

#include "platform/core/Component.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class GameController;

class Checkpoints2 : public Behaviour {
  SV_COMPONENT(Checkpoints2, Behaviour)

 public:
  static constexpr std::array<int, 28> kPrizeMoney{100,  200,  250,  500,  750,  900,  1000, 1250, 1500, 1750,
                                                   2000, 2250, 2500, 2750, 3000, 3250, 3500, 3750, 4000, 4250,
                                                   4500, 4750, 5000, 5250, 5500, 5750, 6000, 10000};
  // What the pickup with this 0-based number pays: past the table's end, its last prize.
  static int prizeFor(int pickup);

  // One cube taken; sent as "CheckpointTriggered" by the cube.
  void CheckpointTriggered();
  // Every cube back for the second lap; invoked by name.
  void SecondLap();

  int pickups() const { return currentCheckpointNum; }
  int lapSize() const { return checkpointsCount; }

  void awake() override;
  void start() override;

  static void describe(Describe<Checkpoints2>& d);

 private:
  std::vector<Ref<Transform>> checkpoints;
  Ref<GameObject> main;
  Ref<GameController> gameCtrl;
  int checkpointsCount = 0;
  int currentCheckpointNum = 0;
};

}  // namespace sv::game
