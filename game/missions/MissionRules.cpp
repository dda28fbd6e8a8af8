/*
 * Runs a mission from set-up to completion by polling. start fills the GUI; update compares
 * progress with the last shown value and rewrites the status only on a change. A finished course
 * (seen in update) and the RaceOver message both end in completeOnce, whose done flag lets
 * MissionComplete run a single time.
 */
#include "game/missions/MissionRules.hpp"

#include <string>

#include "game/missions/FinishTrigger.hpp"
#include "game/missions/GUIController.hpp"
#include "game/missions/soundPlayer.hpp"
#include "platform/core/Register.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(MissionRules)

void MissionRules::describe(Describe<MissionRules>& d) {
  d.field("guiController", &MissionRules::guiController)
      .field("timeLimit", &MissionRules::timeLimit)
      .field("useCountdown", &MissionRules::useCountdown)
      .field("preface", &MissionRules::preface)
      .field("epilogue", &MissionRules::epilogue)
      .field("course", &MissionRules::course)
      .field("finish", &MissionRules::finish)
      .state("shown", &MissionRules::shown)
      .state("done", &MissionRules::done)
      .method("RaceOver", &MissionRules::RaceOver);
}

void MissionRules::start() {
  GUIController* gui = guiController.get();
  if (!gui) return;
  gui->SetMissionString(preface, epilogue);
  // The limit goes in before the countdown starts, because InitRaceTime stops the clock that the
  // countdown's end sets running.
  if (timeLimit > 0.f) gui->SetTimer(timeLimit);
  if (useCountdown) gui->StartCountdown();
}

int MissionRules::progress() const {
  // When both are set, the course wins and the race's gates are not shown.
  if (const soundPlayer* c = course.get()) return c->pickedUp();
  if (const FinishTrigger* f = finish.get()) return f->passedCount();
  return 0;
}

void MissionRules::update() {
  const int now = progress();
  if (now != shown) {
    shown = now;
    if (GUIController* gui = guiController.get()) gui->UpdateMissionStatus(std::to_string(now));
  }
  // Without the test for a positive amount, an empty course would be complete at once, as 0 >= 0.
  if (const soundPlayer* c = course.get(); c && c->amount() > 0 && c->pickedUp() >= c->amount()) completeOnce();
}

void MissionRules::RaceOver() { completeOnce(); }

void MissionRules::completeOnce() {
  if (done) return;
  done = true;
  if (GUIController* gui = guiController.get()) gui->MissionComplete();
}

}  // namespace sv::game
