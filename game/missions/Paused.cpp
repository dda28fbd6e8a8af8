/*
 * Toggles the mission pause through the GUI. start puts the level in the running state, and
 * SetPause either resumes or schedules Pause. The paused flag changes together with the GUI call,
 * so during the delay it still reads false.
 */
#include "game/missions/Paused.hpp"

#include "game/missions/GUIController.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(Paused)

void Paused::describe(Describe<Paused>& d) {
  d.field("guiController", &Paused::guiController)
      .state("paused", &Paused::paused)
      .method("SetPause", &Paused::SetPause)
      .method("Pause", &Paused::Pause);
}

void Paused::start() {
  if (GUIController* gui = guiController.get()) gui->Unpaused();
}

// The one place that reads the keyboard.
void Paused::update() {
  if (world().service<Input>().getKeyDown(Key::Escape)) SetPause();
}

void Paused::SetPause() {
  if (!paused) {
    invoke("Pause", 0.25);
    return;
  }
  // Resuming cannot use a scaled delay: at the pause's time scale of 1e-9, 0.25 s would take 250
  // million real seconds.
  if (GUIController* gui = guiController.get()) gui->Unpaused();
  paused = false;
}

void Paused::Pause() {
  if (GUIController* gui = guiController.get()) gui->Paused();
  paused = true;
}

}  // namespace sv::game
