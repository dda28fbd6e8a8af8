#pragma once
// Roll-over detection: a trigger volume on the car's roof, where only an overturned car
// touches the ground. While it touches the terrain and the player sits in the car, the
// level HUD is to show the reset-car button instead of the enter/exit-car button.
//
// The flag is one for the whole program and survives level loads: only a terrain contact
// leaving a roof volume clears it.
#include "platform/core/Component.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class GameController2;

class Perevorot : public Behaviour {
  SV_COMPONENT(Perevorot, Behaviour)

 public:
  static bool triggered() { return isTriggered; }
  // For tests: the flag as a fresh program has it.
  static void resetForTests() { isTriggered = false; }

  void awake() override;
  void onTriggerEnter(Collider& other) override { touch(other); }
  void onTriggerStay(Collider& other) override { touch(other); }
  void onTriggerExit(Collider& other) override;

  static void describe(Describe<Perevorot>& d);

 private:
  void touch(Collider& other);
  bool playerInCar() const;
  void showResetButton(bool show);

  static bool isTriggered;
  Ref<GameController2> gameCtrl;
};

}  // namespace sv::game
