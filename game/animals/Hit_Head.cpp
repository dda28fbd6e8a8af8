/*
 * Passes its hits to hitAnimal with factor 3: 40 damage becomes 120.
 */
#include "game/animals/Hit_Head.hpp"

#include "game/animals/HitZone.hpp"
#include "platform/core/Register.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(Hit_Head)

void Hit_Head::onHit(const RaycastHit& hit, Bullet& bullet) { hitAnimal(*this, hit, bullet, 3); }

}  // namespace sv::game
