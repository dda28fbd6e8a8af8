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
  if (Enemy2* enemy = root->getComponent<Enemy2>()) enemy->GetAnimal();
}

}  // namespace sv::game
