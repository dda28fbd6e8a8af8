#pragma once
// A level's mission set-up, beside the mission GUI: on the first frame it writes the status
// line ("preface 0 epilogue"), sets the clock's limit and starts the countdown; it keeps
// the status line at the course's count (or the race's gates passed in order), and calls
// the mission complete when the course's last gate is taken or the finish line reports
// "RaceOver". Once only: a later pass through the finish changes nothing.
#include <string>

#include "platform/core/Component.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class FinishTrigger;
class GUIController;
class soundPlayer;

class MissionRules : public Behaviour {
  SV_COMPONENT(MissionRules, Behaviour)

 public:
  // Designer fields.
  Ref<GUIController> guiController;
  float timeLimit = 0.f;  // seconds on the clock; 0 or less: no clock
  bool useCountdown = true;
  std::string preface;
  std::string epilogue;
  Ref<soundPlayer> course;    // a checkpoint course, or
  Ref<FinishTrigger> finish;  // an ordered race

  void RaceOver();
  bool complete() const { return done; }

  void start() override;
  void update() override;

  static void describe(Describe<MissionRules>& d);

 private:
  int progress() const;
  void completeOnce();

  int shown = 0;
  bool done = false;
};

}  // namespace sv::game
