#pragma once
// The screen layer of a driving mission, on the object named "GUIController": the mission
// pause and the time-out menu (both at time scale 1e-9 with every sound paused), the
// countdown and the clock, the win label and the one-line status text ("Gates 3 of 12").
#include <string>

#include "platform/core/Component.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class GUIController : public Behaviour {
  SV_COMPONENT(GUIController, Behaviour)

 public:
  // Designer fields.
  Ref<Transform> pedals;
  Ref<Transform> menuPause;  // its direct children are the pause menu
  Ref<Transform> menuTimeIsOut;
  Ref<Transform> countdown;      // carries the Countdown
  Ref<Transform> timerT;         // carries the Timer
  Ref<Transform> missionStatus;  // carries the status line's screen text
  Ref<Transform> labelYouWinT;

  void Paused();
  void Unpaused();
  void AudioListenerUnpause();
  void ShowMissionTimeIsOut();
  void HideMissionTimeIsOut();
  void StartCountdown();
  void SetTimer(float outTime);
  // Freezes a clock that has time left, shows the win label, and 5 s later hides the label,
  // the clock and the status line.
  void MissionComplete();
  void ShowWinLabels();
  void HideWinLabels();
  // The status line reads "preface 0 epilogue" (empty when both are empty).
  void SetMissionString(const std::string& preface, const std::string& epilogue);
  void SetMissionString(const std::string& message);
  // The status line reads "preface value epilogue".
  void UpdateMissionStatus(const std::string& value);
  // The finish line's message; the mission GUI itself does nothing with it.
  void RaceOver() {}

  std::string statusText() const;

  static void describe(Describe<GUIController>& d);

 private:
  void setStatus(const std::string& s);
  void setPaused(bool paused);

  std::string prefaceStr;
  std::string epilogueStr;
};

}  // namespace sv::game
