#pragma once
// The pause toggle of a mission level, whose pause menu is the mission GUI's: Escape or the
// pause control pauses a quarter of a second (scaled) later, and resumes at once.
#include "platform/core/Component.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class GUIController;

class Paused : public Behaviour {
  SV_COMPONENT(Paused, Behaviour)

 public:
  Ref<GUIController> guiController;  // designer

  void SetPause();
  // Run by name 0.25 s after SetPause.
  void Pause();
  bool isPaused() const { return paused; }

  void start() override;
  void update() override;

  static void describe(Describe<Paused>& d);

 private:
  bool paused = false;
};

}  // namespace sv::game
