#pragma once
// What a collider does when a bullet hits it. Bullets call onHit on every hit reaction of
// the hit collider's object; this base shows the impact effect at the hit point. Kinds of
// their own (damage zones of an animal, say) derive from it, override onHit, and usually
// call playHitSoundAtPoint and the base's onHit from theirs.
#include <vector>

#include "platform/audio/AudioClip.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/SharedList.hpp"
#include "platform/core/Template.hpp"
#include "platform/math/Vector.hpp"

namespace sv {

template <class T>
class Describe;
class Bullet;
struct RaycastHit;

class HitReaction : public Behaviour {
  SV_COMPONENT(HitReaction, Behaviour)

 public:
  // Designer fields.
  // The object the hit is about (an animal's root); empty: set on creation to the topmost
  // object of this object's hierarchy.
  Ref<GameObject> root;
  TemplateRef impactEffect;        // made at the hit point, facing out of the surface
  float impactLifeTime = 3.f;      // seconds the effect stays; 0 or less: it stays
  SharedList<AudioClipRef> hitSounds;  // one at random per hit sound; shared by a kind's zones
  bool marksHit = false;  // a hit here shows the shooter's hit marker and may start the action camera
  // The base's own hit plays a hit sound too: for plain surfaces (the ground), whose
  // reaction is the base alone. Kinds that play the sound themselves leave it clear.
  bool soundOnHit = false;

  // A bullet hit this object's collider. The base makes the impact effect at the hit point
  // (as a child of the hit object, so that it moves with it).
  virtual void onHit(const RaycastHit& hit, Bullet& bullet);
  // Plays one of hitSounds, chosen at random, at this point (nothing when there are none).
  void playHitSoundAtPoint(Vec3 point);

  int hitCount() const { return hits_; }

  void awake() override;

  static void describe(Describe<HitReaction>& d);

 private:
  int hits_ = 0;
};

}  // namespace sv
