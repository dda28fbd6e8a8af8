/*
 * Passes its hits to hitAnimal with factor 1, leaving the bullet's damage unscaled.
 */
#include "game/animals/Hit_Body.hpp"

#include "game/animals/HitZone.hpp"
#include "platform/core/Register.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(Hit_Body)

void Hit_Body::onHit(const RaycastHit& hit, Bullet& bullet) { hitAnimal(*this, hit, bullet, 1); }

}  // namespace sv::game
