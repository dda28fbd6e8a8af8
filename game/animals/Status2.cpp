/*
 * Subtracts damage from the hit points and, on the hit that brings them to zero, starts the death
 * clip and freezes the body. The early return keeps later hits from repeating this.
 */
#include "game/animals/Status2.hpp"

#include <limits>

#include "platform/animation/Animation.hpp"
#include "platform/core/Register.hpp"
#include "platform/physics/Rigidbody.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(Status2)

void Status2::describe(Describe<Status2>& d) { d.field("Myself", &Status2::Myself).field("hp", &Status2::hp); }

void Status2::ApplyDamage(int damage, Vec3) {
  if (hp <= 0) return;
  // Wide: a huge negative damage must not overflow the hit points.
  const long long left = static_cast<long long>(hp) - damage;
  // Clamps to 0 and the int maximum: 30 hit points minus 50 gives 0, while a damage of -10 raises
  // them to 40.
  hp = left > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(left < 0 ? 0 : left);
  if (hp > 0) return;
  if (Transform* model = Myself.get())
    if (Animation* animation = model->gameObject().getComponent<Animation>()) animation->crossFade("death");
  if (Rigidbody* body = gameObject().getComponent<Rigidbody>()) body->setIsKinematic(true);
}

}  // namespace sv::game
