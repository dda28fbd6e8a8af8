#include "game/animals/Damage.hpp"

#include "game/animals/Enemy2.hpp"
#include "platform/core/Register.hpp"
#include "platform/physics/Collider.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(Damage)

void Damage::describe(Describe<Damage>& d) { d.field("rootObject", &Damage::rootObject); }

void Damage::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag(playerTag_)) return;
  GameObject* root = rootObject.get();
  // A hidden animal has been collected and waits for its respawn: a zone that is not part
  // of it must not pay for it a second time.
  if (!root || !root->activeInHierarchy()) return;
  // Two contacts in one physics step (two colliders of the player, or the zone's and the
  // animal's own) reach the zone before the hidden animal stops them: one collection only.
  if (Enemy2* enemy = root->getComponent<Enemy2>())
    if (!enemy->collected()) enemy->GetAnimal();
}

}  // namespace sv::game
