/*
 * Switches the mission's screen objects on and off and holds the pause state they share. Paused
 * and ShowMissionTimeIsOut both stop time and sound through setPaused, and their counterparts undo
 * it. MissionRules drives the rest: it sets the status text, the clock and the countdown at the
 * start, updates the status as gates are taken, and calls MissionComplete at the end. Screen parts
 * that are not set are skipped, so a level may leave some out.
 */
#include "game/missions/GUIController.hpp"

#include "game/missions/Timer.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/ui/GUIText.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(GUIController)

void GUIController::describe(Describe<GUIController>& d) {
  // SetMissionString is overloaded, so a typed pointer has to pick one; the form with a single
  // string is the one registered by name.
  void (GUIController::*message)(const std::string&) = &GUIController::SetMissionString;
  d.field("pedals", &GUIController::pedals)
      .field("menuPause", &GUIController::menuPause)
      .field("menuTimeIsOut", &GUIController::menuTimeIsOut)
      .field("countdown", &GUIController::countdown)
      .field("timerT", &GUIController::timerT)
      .field("missionStatus", &GUIController::missionStatus)
      .field("labelYouWinT", &GUIController::labelYouWinT)
      .state("prefaceStr", &GUIController::prefaceStr)
      .state("epilogueStr", &GUIController::epilogueStr)
      .method("Paused", &GUIController::Paused)
      .method("Unpaused", &GUIController::Unpaused)
      .method("AudioListenerUnpause", &GUIController::AudioListenerUnpause)
      .method("ShowMissionTimeIsOut", &GUIController::ShowMissionTimeIsOut)
      .method("HideMissionTimeIsOut", &GUIController::HideMissionTimeIsOut)
      .method("StartCountdown", &GUIController::StartCountdown)
      .method("SetTimer", &GUIController::SetTimer)
      .method("MissionComplete", &GUIController::MissionComplete)
      .method("ShowWinLabels", &GUIController::ShowWinLabels)
      .method("HideWinLabels", &GUIController::HideWinLabels)
      .method("SetMissionString", message)
      .method("UpdateMissionStatus", &GUIController::UpdateMissionStatus)
      .method("RaceOver", &GUIController::RaceOver);
}

namespace {
// Time almost stops but the scale stays above zero: a real second advances scaled time by a
// billionth of a second.
constexpr float kPausedTimeScale = 1e-9f;

void show(const Ref<Transform>& t, bool visible) {
  if (Transform* x = t.get()) x->gameObject().setActive(visible);
}
}  // namespace

// This is a plain switch, not a count: after two pauses, one call with false resumes everything.
// Resuming sets the scale to 1, whatever it was before the pause.
void GUIController::setPaused(bool paused) {
  world().service<Audio>().setPaused(paused);
  world().setTimeScale(paused ? kPausedTimeScale : 1.f);
}

void GUIController::Paused() {
  setPaused(true);
  // The children are switched, not the menu object itself, so that object has to be active already
  // for the menu to appear.
  if (Transform* menu = menuPause.get())
    for (Transform* child : menu->children()) child->gameObject().setActive(true);
  show(pedals, false);
}

void GUIController::Unpaused() {
  setPaused(false);
  if (Transform* menu = menuPause.get())
    for (Transform* child : menu->children()) child->gameObject().setActive(false);
  show(pedals, true);
}

// Brings back the sound alone; the time scale stays as it is, so a paused game remains paused.
void GUIController::AudioListenerUnpause() { world().service<Audio>().setPaused(false); }

void GUIController::ShowMissionTimeIsOut() {
  setPaused(true);
  show(pedals, false);
  show(menuTimeIsOut, true);
}

void GUIController::HideMissionTimeIsOut() {
  setPaused(false);
  show(pedals, true);
  show(menuTimeIsOut, false);
}

void GUIController::StartCountdown() { show(countdown, true); }

void GUIController::SetTimer(float outTime) {
  Transform* t = timerT.get();
  if (!t) return;
  // The clock object may be hidden until now. InitRaceTime only loads the limit; the clock runs
  // after StartTimer, which Countdown calls.
  t->gameObject().setActive(true);
  if (Timer* timer = t->gameObject().getComponent<Timer>()) timer->InitRaceTime(outTime);
}

void GUIController::MissionComplete() {
  // The clock is frozen first, so it cannot run out while the win label is up. A clock already at
  // zero or below is left as it is.
  if (Transform* t = timerT.get())
    if (Timer* timer = t->gameObject().getComponent<Timer>(); timer && timer->GetTime() > 0.f) timer->SaveTime();
  ShowWinLabels();
  invoke("HideWinLabels", 5.0);
}

void GUIController::ShowWinLabels() { show(labelYouWinT, true); }

void GUIController::HideWinLabels() {
  show(labelYouWinT, false);
  show(timerT, false);
  show(missionStatus, false);
}

void GUIController::SetMissionString(const std::string& preface, const std::string& epilogue) {
  // The two words are kept because UpdateMissionStatus builds later lines from them: "Gates" and
  // "of 12" with the value "3" give "Gates 3 of 12".
  prefaceStr = preface;
  epilogueStr = epilogue;
  setStatus(preface.empty() && epilogue.empty() ? std::string() : preface + " 0 " + epilogue);
}

// Leaves the stored preface and epilogue alone, so the next UpdateMissionStatus replaces this
// message with a line built from them.
void GUIController::SetMissionString(const std::string& message) { setStatus(message); }

void GUIController::UpdateMissionStatus(const std::string& value) {
  setStatus(prefaceStr + " " + value + " " + epilogueStr);
}

void GUIController::setStatus(const std::string& s) {
  if (Transform* t = missionStatus.get())
    if (GUIText* text = t->gameObject().getComponent<GUIText>()) text->text = s;
}

std::string GUIController::statusText() const {
  const Transform* t = missionStatus.get();
  const GUIText* text = t ? t->gameObject().getComponent<GUIText>() : nullptr;
  return text ? text->text : std::string();
}

}  // namespace sv::game
