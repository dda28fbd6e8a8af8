#include "platform/physics/Collider.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/Transform.hpp"
#include "platform/physics/PhysicsImpl.hpp"

namespace sv {

SV_REGISTER_COMPONENT(Collider)

Collider::Collider() : state_(std::make_unique<State>()) {}
Collider::~Collider() = default;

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

void Collider::onDestroy() { Physics::of(world()).impl_->colliderGone(*this); }

void Collider::setIsTrigger(bool on) {
  if (on == isTrigger_) return;
  isTrigger_ = on;
  if (isAwake()) Physics::of(world()).impl_->queue(*this);
}

void Collider::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (isAwake()) Physics::of(world()).impl_->queue(*this);
}

void Collider::shapeChanged() {
  state_->shapeDirty = true;
  if (isAwake()) Physics::of(world()).impl_->queue(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  const auto& s = *state_;
  if (s.inWorld || s.part) return s.body;
  if (alwaysStatic()) return nullptr;
  return gameObject().getComponentInParent<Rigidbody>();
}

const btCollisionObject* Collider::bulletObject() const { return state_->inWorld ? state_->object.get() : nullptr; }

Bounds Collider::bounds() const {
  const auto& s = *state_;
  btVector3 lo, hi;
  if (s.inWorld) {
    s.object->getCollisionShape()->getAabb(s.object->getWorldTransform(), lo, hi);
  } else if (s.part && s.body && s.body->state_->body) {
    s.shape->getAabb(s.body->state_->body->getWorldTransform() * s.local, lo, hi);
  } else {
    // Not in the simulation (yet): where it would be, placed as its transform is now.
    const Transform& t = transform();
    Quat r = t.rotation();
    auto shape = makeShape(t.lossyScale());
    shape->getAabb(btTransform(toBt(r), toBt(t.position() + r * shapeOffset(t.lossyScale()))), lo, hi);
  }
  return Bounds::fromMinMax(toSv(lo), toSv(hi));
}

}  // namespace sv
