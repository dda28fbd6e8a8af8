/*
 * Settles a shot with a single ray cast: fire pushes the body it meets, tells the hit object's
 * reactions, may start the action camera, and then has the bullet's own object removed, whether it
 * hit or missed.
 */
#include "platform/weapons/Bullet.hpp"

#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/RaycastHit.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/weapons/ActionCamera.hpp"
#include "platform/weapons/HitReaction.hpp"
#include "platform/weapons/SelfDestruct.hpp"

namespace sv {

SV_REGISTER_COMPONENT(Bullet)

void Bullet::describe(Describe<Bullet>& d) {
  d.field("damage", &Bullet::damage)
      .field("hitForce", &Bullet::hitForce)
      .field("range", &Bullet::range)
      .field("lifeTime", &Bullet::lifeTime)
      .field("actionCamera", &Bullet::actionCamera);
}

Vec3 Bullet::direction() const { return transform().forward(); }

bool Bullet::fire(GameObject* shooter) {
  // Later calls only repeat the first result, so a bullet cannot do its harm twice.
  if (flown_) return hit_;
  flown_ = true;

  Vec3 dir = direction();
  QueryFilter filter;
  // Keeps a ray that starts inside or behind the shooter's colliders from hitting the shooter.
  if (shooter) filter.ignore = &shooter->transform();
  RaycastHit h;
  if (range > 0.f && Physics::of(world()).raycast(transform().position(), dir, range, h, filter)) {
    hit_ = true;
    hitPoint_ = h.point;
    if (Rigidbody* body = h.rigidbody; body && !body->isKinematic() && hitForce != 0)
      body->addForceAtPosition(dir * static_cast<float>(hitForce), h.point, ForceMode::Impulse);
    if (GameObject* target = h.gameObject()) {
      auto reactions = target->getComponents<HitReaction>();
      HitReaction* marking = nullptr;
      // Each reaction is told of the hit; the first that marks it supplies the object the camera
      // looks at. marksHit is read after onHit, so a change made there counts.
      for (HitReaction* r : reactions) {
        r->onHit(h, *this);
        if (r->marksHit && !marking) marking = r;
      }
      marked_ = marking != nullptr;
      // Only a telling hit is worth the show: not every bullet in the dust.
      if (actionCamera && marking) {
        if (auto* cam = world().findObjectOfType<ActionCamera>()) {
          GameObject* about = marking->root.get();
          cam->play(about ? *about : *target, dir, transform().position());
        }
      }
    }
  }

  if (lifeTime > 0.f)
    gameObject().addComponent<SelfDestruct>()->seconds = lifeTime;
  else
    world().destroy(&gameObject());
  return hit_;
}

}  // namespace sv
