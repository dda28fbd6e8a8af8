/*
 * Counts each bullet hit and answers it with an optional sound and an optional effect at the point
 * of impact. onHit takes the point and normal from the raycast hit, and both the effect and the
 * sound's object are handed to SelfDestruct for removal, so nothing here tracks them afterwards.
 */
#include "platform/weapons/HitReaction.hpp"

#include "platform/audio/AudioSource.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/math/Quat.hpp"
#include "platform/physics/RaycastHit.hpp"
#include "platform/weapons/SelfDestruct.hpp"

namespace sv {

SV_REGISTER_COMPONENT(HitReaction)

void HitReaction::describe(Describe<HitReaction>& d) {
  d.field("root", &HitReaction::root)
      .field("impactEffect", &HitReaction::impactEffect)
      .field("impactLifeTime", &HitReaction::impactLifeTime)
      .field("hitSounds", &HitReaction::hitSounds)
      .field("marksHit", &HitReaction::marksHit)
      .field("soundOnHit", &HitReaction::soundOnHit);
}

void HitReaction::awake() {
  if (!root) root = &transform().root()->gameObject();
}

void HitReaction::onHit(const RaycastHit& hit, Bullet&) {
  ++hits_;
  if (soundOnHit) playHitSoundAtPoint(hit.point);
  if (!impactEffect) return;
  // A zero normal gives no direction to face, so up stands in for it.
  Quat facing = Quat::lookRotation(sqrLength(hit.normal) > 0.f ? hit.normal : vec3::up);
  GameObject* fx = world().instantiate(impactEffect, hit.point, facing);
  if (!fx) return;
  fx->transform().setParent(&transform(), true);
  if (impactLifeTime > 0.f) fx->addComponent<SelfDestruct>()->seconds = impactLifeTime;
}

void HitReaction::playHitSoundAtPoint(Vec3 point) {
  if (hitSounds.empty()) return;
  // The index relies on range leaving out its upper bound: three sounds give 0 to 2.
  const AudioClipRef& clip = hitSounds[static_cast<std::size_t>(random().range(0, static_cast<int>(hitSounds.size())))];
  if (!clip) return;
  // The sound gets an object of its own, so removing it later leaves the hit object alone.
  GameObject* o = world().createObject("Hit sound");
  o->transform().setPosition(point);
  auto* source = o->addComponent<AudioSource>();
  source->playOnAwake = false;
  source->clip = clip;
  source->play();
  // Added after play(), because the first update that finds the source silent removes the object.
  o->addComponent<SelfDestruct>()->untilSilent = true;
}

}  // namespace sv
