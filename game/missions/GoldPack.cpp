/*
 * Turns the player's first touch of a pack into one payment. The mesh renderer doubles as the
 * taken flag that this class and PrizeMoney share, so a pack without one can never be collected.
 */
#include "game/missions/GoldPack.hpp"

#include "game/missions/PrizeMoney.hpp"
#include "platform/core/Register.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/render/MeshRenderer.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(GoldPack)

void GoldPack::describe(Describe<GoldPack>& d) { d.field("prize", &GoldPack::prize); }

void GoldPack::onTriggerEnter(Collider& other) {
  static const Name onFoot("PlayerFPS");
  static const Name car("Player");
  const GameObject& who = other.gameObject();
  if (!who.compareTag(onFoot) && !who.compareTag(car)) return;
  MeshRenderer* look = getComponent<MeshRenderer>();
  // Taken already (several colliders of one car arrive in the same step).
  if (!look || !look->enabled()) return;
  // Has to come before GoldFind, which records as collected only packs whose renderer is already
  // off.
  look->setEnabled(false);
  if (PrizeMoney* p = prize.get()) p->GoldFind();
  gameObject().setActive(false);
}

}  // namespace sv::game
