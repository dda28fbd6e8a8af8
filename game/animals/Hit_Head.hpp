#pragma once
// A head collider of an animal's model: a bullet that hits it deals three times its damage to
// the animal named by the zone's root, then the kit's impact sound and effect follow.
#include "platform/weapons/HitReaction.hpp"

namespace sv::game {

class Hit_Head : public HitReaction {
  SV_COMPONENT(Hit_Head, HitReaction)

 public:
  void onHit(const RaycastHit& hit, Bullet& bullet) override;
};

}  // namespace sv::game
