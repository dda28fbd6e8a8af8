#pragma once
// What the two hit zones of an animal share: a bullet's hit becomes damage to the Enemy2 of
// the zone's root (or to its Status2 or Status3 receiver), then the kit's base reaction sounds and shows the impact.
#include "platform/weapons/HitReaction.hpp"

namespace sv::game {

// `multiplier` scales the bullet's damage (3 for a head, 1 for a body).
void hitAnimal(HitReaction& zone, const RaycastHit& hit, Bullet& bullet, int multiplier);

}  // namespace sv::game
