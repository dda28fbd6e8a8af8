#pragma once
// Roll-over detection: a trigger volume on the car's roof, where only an overturned car
// touches the ground. While it touches the terrain and the player sits in the car, the
// level HUD shows the reset-car button instead of the enter/exit-car button.
//
// The flag belongs to this car in this level: a car left on its roof in one level does not
// offer a reset in the next (a flag shared by the program would).
#include "platform/core/Component.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class GameController;
class GUIController2;

class Perevorot : public Behaviour {
  SV_COMPONENT(Perevorot, Behaviour)

 public:
  // The roof volume touches the terrain.
  bool triggered() const { return isTriggered; }

  void awake() override;
  void onTriggerEnter(Collider& other) override { touch(other); }
  void onTriggerStay(Collider& other) override { touch(other); }
  void onTriggerExit(Collider& other) override;

  static void describe(Describe<Perevorot>& d);

 private:
  void findLevel();
  void touch(Collider& other);
  bool playerInCar() const;
  void showResetButton(bool show);

  bool isTriggered = false;
  Ref<GUIController2> guiCtrl;
  Ref<GameController> gameCtrl;
};

}  // namespace sv::game
