/*
 * Turns roof contacts with the terrain into one flag and swaps two HUD buttons when that flag
 * changes. Enter and stay events both run touch(), which raises the flag; onTriggerExit() lowers
 * it. Either way the level's controllers are looked up again if still unknown, and the HUD changes
 * only when GameController has the player in the car.
 */
#include "game/vehicle/Perevorot.hpp"

#include "game/level/GUIController2.hpp"
#include "game/level/GameController.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/Collider.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(Perevorot)

void Perevorot::describe(Describe<Perevorot>& d) {
  d.state("isTriggered", &Perevorot::isTriggered)
      .state("guiCtrl", &Perevorot::guiCtrl)
      .state("gameCtrl", &Perevorot::gameCtrl);
}

namespace {
bool isTerrain(const Collider& c) {
  static const Name terrain("Terrain");
  return c.gameObject().compareTag(terrain);
}
}  // namespace

void Perevorot::awake() { findLevel(); }

// A car listed before "MAIN" in its level wakes before the level's controller is live, so
// the look-up is tried again at the first contact.
void Perevorot::findLevel() {
  // gameCtrl alone marks the look-up as done, so a pass that found no GameController is repeated.
  if (gameCtrl.get()) return;
  GameObject* main = world().findWithTag("MAIN");
  if (!main) return;
  guiCtrl = main->getComponent<GUIController2>();
  gameCtrl = main->getComponent<GameController>();
}

bool Perevorot::playerInCar() const {
  const GameController* gc = gameCtrl.get();
  return gc && gc->playerInCar;
}

void Perevorot::touch(Collider& other) {
  // Stay events repeat while the contact lasts; the flag lets only the first go on to the look-up
  // and the HUD.
  if (!isTerrain(other) || isTriggered) return;
  isTriggered = true;
  findLevel();
  if (playerInCar()) showResetButton(true);
}

void Perevorot::onTriggerExit(Collider& other) {
  if (!isTerrain(other) || !isTriggered) return;
  isTriggered = false;
  findLevel();
  if (playerInCar()) showResetButton(false);
}

void Perevorot::showResetButton(bool show) {
  GUIController2* gui = guiCtrl.get();
  if (!gui) return;
  gui->ShowEnterExitCarBtn(!show);
  if (GameObject* reset = gui->resetCarBtn.get()) reset->setActive(show);
}

}  // namespace sv::game
