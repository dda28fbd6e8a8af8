/*
 * Runs the mission clock from a limit and a start moment, not by summing frames. InitRaceTime
 * loads the limit, StartTimer notes the moment, and update then derives the time left and writes
 * it to the screen text. At zero it has the GUI show the time-out menu, once until InitRaceTime
 * clears msgSend.
 */
#include "game/missions/Timer.hpp"

#include <fmt/format.h>

#include "game/missions/GUIController.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/ui/GUIText.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(Timer)

void Timer::describe(Describe<Timer>& d) {
  d.field("testMode", &Timer::testMode)
      .field("guiController", &Timer::guiController)
      .state("timeToWin", &Timer::timeToWin)
      .state("timeLeft", &Timer::timeLeft)
      .state("isSaveTime", &Timer::isSaveTime)
      .state("startTimer", &Timer::startTimer)
      .state("startTime", &Timer::startTime)
      .state("msgSend", &Timer::msgSend)
      .method("InitRaceTime", &Timer::InitRaceTime)
      .method("StartTimer", &Timer::StartTimer)
      .method("SaveTime", &Timer::SaveTime);
}

std::string Timer::timeText(double seconds) {
  // fmt formats without the host's locale: the point never turns into a comma.
  return fmt::format("Time: {:.2f}", seconds);
}

void Timer::InitRaceTime(float time) {
  msgSend = false;
  startTimer = false;
  timeToWin = time;
  show(timeText(timeToWin));
}

void Timer::StartTimer() {
  startTimer = true;
  startTime = static_cast<float>(time().timeSinceLevelLoad);
}

// With a limit of 60 started 4 s after the level loaded, at 14.5 s this gives 60 - 10.5 = 49.5. It
// goes below zero once the limit has passed.
float Timer::GetTime() const { return timeToWin - (static_cast<float>(time().timeSinceLevelLoad) - startTime); }

void Timer::SaveTime() {
  isSaveTime = true;
  timeLeft = GetTime();
}

std::string Timer::text() const {
  const GUIText* t = getComponent<GUIText>();
  return t ? t->text : std::string();
}

void Timer::show(const std::string& s) {
  if (GUIText* t = getComponent<GUIText>()) t->text = s;
}

void Timer::update() {
  // Test mode returns before the clock logic, so no time-out is reported while it is on.
  if (testMode) {
    show(timeText(time().timeSinceLevelLoad));
    return;
  }
  if (!startTimer) {
    show(timeText(timeToWin));
    return;
  }
  // Once SaveTime has run, timeLeft keeps the saved value and the same text is written each frame.
  if (!isSaveTime) timeLeft = GetTime();
  if (timeLeft > 0.f) {
    show(timeText(timeLeft));
    return;
  }
  show("Time is out ");
  if (!msgSend) {
    // Set before the call and even without a GUI, so later frames only rewrite the text.
    msgSend = true;
    if (GUIController* gui = guiController.get()) gui->ShowMissionTimeIsOut();
  }
}

}  // namespace sv::game
