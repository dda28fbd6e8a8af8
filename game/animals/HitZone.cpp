/*
 * Turns one bullet hit into damage on the receiver components of the zone's root, looked up anew
 * for each hit. The impact sound and the base reaction follow even when the root is gone.
 */
#include "game/animals/HitZone.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/animals/Enemy2.hpp"
#include "game/animals/Status2.hpp"
#include "game/animals/Status3.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/RaycastHit.hpp"
#include "platform/weapons/Bullet.hpp"

namespace sv::game {

void hitAnimal(HitReaction& zone, const RaycastHit& hit, Bullet& bullet, int multiplier) {
  if (GameObject* root = zone.root.get()) {
    // In 64 bits: a designer's huge bullet damage must not overflow the product.
    const std::int64_t product = std::int64_t{bullet.damage} * multiplier;
    const int damage = static_cast<int>(
        std::clamp<std::int64_t>(product, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    const Vec3 velosity = bullet.direction() * static_cast<float>(bullet.hitForce);
    // The three lookups are independent: a root with several receivers passes the damage to each
    // of them.
    if (Enemy2* enemy = root->getComponent<Enemy2>(); enemy && !enemy->isDestroying())
      enemy->ApplyDamage(damage, velosity);
    if (Status2* target = root->getComponent<Status2>()) target->ApplyDamage(damage, velosity);
    if (Status3* target = root->getComponent<Status3>()) target->ApplyDamage(damage, velosity);
  }
  zone.playHitSoundAtPoint(hit.point);
  // The qualified name bypasses virtual dispatch. A plain onHit call would re-enter the zone's
  // override and recurse into hitAnimal without end.
  zone.HitReaction::onHit(hit, bullet);
}

}  // namespace sv::game
