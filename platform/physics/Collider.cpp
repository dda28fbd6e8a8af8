/*
 * Holds what all colliders share. Setters and the enable callbacks only record a change and queue
 * the collider with its world's physics, which applies it later; destruction alone is reported
 * directly. A plain collider's shape comes from its shapeForm by way of buildShape. Queries answer
 * from state_ while the collider takes part in the simulation, and from its transform and parents
 * otherwise.
 */
#include "platform/physics/Collider.hpp"

#include <algorithm>

#include "platform/core/GameObject.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/Transform.hpp"
#include "platform/physics/PhysicsImpl.hpp"

namespace sv {

SV_REGISTER_COMPONENT(Collider)

Collider::Collider() = default;
Collider::~Collider() = default;

std::unique_ptr<btCollisionShape> Collider::makeShape(Vec3 scale) const { return buildShape(shapeForm(scale)); }

std::unique_ptr<btCollisionShape> Collider::buildShape(const ShapeForm& form) {
  using Kind = ShapeForm::Kind;
  switch (form.kind) {
    case Kind::Box: {
      auto box = std::make_unique<btBoxShape>(toBt(form.size));
      // Bullet keeps its margin inside the box; a box thinner than twice the margin needs a
      // smaller one to keep its size.
      float smallest = std::min({form.size.x, form.size.y, form.size.z});
      if (smallest < 2.f * box->getMargin()) box->setMargin(smallest * 0.5f);
      return box;
    }
    case Kind::Sphere: return std::make_unique<btSphereShape>(form.size.x);
    case Kind::CapsuleX: return std::make_unique<btCapsuleShapeX>(form.size.x, form.size.y);
    case Kind::CapsuleY: return std::make_unique<btCapsuleShape>(form.size.x, form.size.y);
    case Kind::CapsuleZ: return std::make_unique<btCapsuleShapeZ>(form.size.x, form.size.y);
    case Kind::Own: break;
  }
  // A collider with a shape of its own overrides makeShape; a tiny sphere keeps "never null".
  return std::make_unique<btSphereShape>(1e-3f);
}

void Collider::describe(Describe<Collider>& d) {
  d.field("isTrigger", &Collider::isTrigger_).field("enabled", &Collider::enabled_);
}

void Collider::setCenter(Vec3 c) {
  if (!isFinite(c) || c == center_) return;
  center_ = c;
  shapeChanged();
}

void Collider::awake() { Physics::of(world()); }

void Collider::onEnable() {
  live_ = true;
  Physics::of(world()).impl_->queue(*this);
}

void Collider::onDisable() {
  live_ = false;
  Physics::of(world()).impl_->queue(*this);
}

// Not queued like the other changes, since the component will be gone by the next step.
void Collider::onDestroy() { Physics::of(world()).impl_->colliderGone(*this); }

void Collider::setIsTrigger(bool on) {
  if (on == isTrigger_) return;
  isTrigger_ = on;
  // Before awake the flag is only stored; onEnable queues the collider later, and the value is
  // read then.
  if (isAwake()) Physics::of(world()).impl_->queue(*this);
}

void Collider::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (isAwake()) Physics::of(world()).impl_->queue(*this);
}

void Collider::shapeChanged() {
  // Set even before awake, so that the mark is already there when onEnable queues the collider.
  state_.shapeDirty = true;
  if (isAwake()) Physics::of(world()).impl_->queue(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  const auto& s = state_;
  // While the collider takes part, the body recorded for it answers, even if its parents have
  // changed since.
  if (s.inWorld || s.part) return s.body;
  if (alwaysStatic()) return nullptr;
  return gameObject().getComponentInParent<Rigidbody>();
}

const btCollisionObject* Collider::bulletObject() const { return state_.inWorld ? state_.object.get() : nullptr; }

Bounds Collider::bounds() const {
  const auto& s = state_;
  btVector3 lo, hi;
  if (s.inWorld) {
    s.object->getCollisionShape()->getAabb(s.object->getWorldTransform(), lo, hi);
  } else if (s.part && s.body && s.body->state_->body) {
    // A solid part has no Bullet object of its own, so its box comes from the body's transform
    // combined with the part's placement in that body.
    s.shape->getAabb(s.body->state_->body->getWorldTransform() * Physics::Impl::partLocal(s), lo, hi);
  } else {
    // Not in the simulation (yet): where it would be, placed as its transform is now.
    const Transform& t = transform();
    Quat r = t.rotation();
    auto shape = makeShape(t.lossyScale());
    // shapeOffset already includes the scale, so only rotation and position are applied to it
    // here. The shape is temporary and serves this one query.
    shape->getAabb(btTransform(toBt(r), toBt(t.position() + r * shapeOffset(t.lossyScale()))), lo, hi);
  }
  return Bounds::fromMinMax(toSv(lo), toSv(hi));
}

}  // namespace sv
