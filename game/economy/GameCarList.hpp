#pragma once
// A driving level's cars: the children of this component's object, in the garage's order.
// On creation only the car the player chose in the garage ("SelectedCarIndex") stays, at the
// level's "StartPoint", and the level controller on "MAIN" is handed it. A stored choice
// this level does not have falls back to car 0, as the player-car key does.
#include <vector>

#include "platform/core/Component.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class GameCarList : public Behaviour {
  SV_COMPONENT(GameCarList, Behaviour)

 public:
  const std::vector<Ref<Transform>>& cars() const { return carList; }
  int current() const { return currentCar; }

  void InitGO();
  // Checks the digest-guarded "playerCar": a wrong or missing digest, or a car this level
  // does not have, resets it to 0 with a fresh digest.
  void LoadPlayerCar();

  void awake() override;

  static void describe(Describe<GameCarList>& d);

 private:
  std::vector<Ref<Transform>> carList;
  int currentCar = 0;
  Ref<Transform> carStartPointT;
  Ref<Transform> autoCamT;
};

}  // namespace sv::game
