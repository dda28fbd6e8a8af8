/*
 * Turns trigger contacts into a flag and the visibility of the enter-car button, ignoring
 * colliders whose object lacks the player tag.
 */
#include "game/level/CarEntrance.hpp"

#include "game/level/GameController2.hpp"
#include "platform/core/Register.hpp"
#include "platform/physics/Collider.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(CarEntrance)

void CarEntrance::describe(Describe<CarEntrance>& d) { d.state("onTriggerEnter", &CarEntrance::onTriggerEnter_); }

// With no GameController2 instance or no button this does nothing; the flag is still right,
// because both hooks set it themselves.
void CarEntrance::showButton(bool visible) const {
  if (GameController2* gc = GameController2::Instance.get())
    if (GameObject* button = gc->enterCarBtn.get()) button->setActive(visible);
}

void CarEntrance::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag(playerTag_)) return;
  onTriggerEnter_ = true;
  showButton(true);
}

void CarEntrance::onTriggerExit(Collider& other) {
  if (!other.gameObject().compareTag(playerTag_)) return;
  onTriggerEnter_ = false;
  showButton(false);
}

}  // namespace sv::game
