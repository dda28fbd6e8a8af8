#pragma once
// The countdown before a timed mission, on an object with a screen text: 4, 3, 2, 1, then
// the go text; at that moment the clock starts and the player's vehicle (the rigid body
// tagged "Player", held kinematic until then) is let go. The object hides itself
// `disableTextTime` seconds later; enabling it again starts a new countdown.
#include <string>

#include "platform/core/Component.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class Timer;

class Countdown : public Behaviour {
  SV_COMPONENT(Countdown, Behaviour)

 public:
  // Designer fields.
  float count = 4.f;  // seconds
  std::string GoText = "GO !!!";
  float disableTextTime = 2.f;  // seconds the go text stays
  Ref<Timer> timer;

  void DisableText();
  bool ended() const { return stopTimer; }
  // The seconds left shown as a whole number, halves upwards (3.5 shows 4).
  static std::string secondsText(float secondsLeft);

  void onEnable() override;
  void update() override;

  static void describe(Describe<Countdown>& d);

 private:
  void show(const std::string& s);

  float timeLeft = 0.f;
  bool stopTimer = false;
};

}  // namespace sv::game
