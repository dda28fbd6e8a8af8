#pragma once
// The mission clock, on an object with a screen text: it shows the limit, then the time left
// while it runs ("Time: 12.34", always with a decimal point, whatever the machine's
// language), "Time is out " once it reaches 0, and tells the mission GUI about the time-out
// once per InitRaceTime. SaveTime freezes it at the time left (a completed mission).
// All times are scaled time since the level loaded.
#include <string>

#include "platform/core/Component.hpp"

namespace sv {
class GUIText;
template <class T>
class Describe;
}  // namespace sv

namespace sv::game {

class GUIController;

class Timer : public Behaviour {
  SV_COMPONENT(Timer, Behaviour)

 public:
  // Designer fields.
  bool testMode = false;  // show the time since the level loaded instead of the clock
  Ref<GUIController> guiController;

  // A new run with this limit (seconds): the limit shows, the clock waits for StartTimer.
  void InitRaceTime(float time);
  void StartTimer();
  // Seconds left now: the limit minus the time since StartTimer.
  float GetTime() const;
  // Freezes the clock at the time left now; a frozen clock never times out.
  void SaveTime();

  bool running() const { return startTimer; }
  bool frozen() const { return isSaveTime; }
  bool reported() const { return msgSend; }
  // The text shown, as the clock would write it now.
  std::string text() const;

  void update() override;

  static void describe(Describe<Timer>& d);

  // "Time: " and the seconds with two decimals and a point.
  static std::string timeText(double seconds);

 private:
  void show(const std::string& s);

  float timeToWin = 0.f;
  float timeLeft = 0.f;
  bool isSaveTime = false;
  bool startTimer = false;
  float startTime = 0.f;
  bool msgSend = false;
};

}  // namespace sv::game
