#include "platform/physics/CharacterJoint.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/PhysicsImpl.hpp"

namespace sv {

SV_REGISTER_COMPONENT(CharacterJoint)

void CharacterJoint::describe(Describe<CharacterJoint>& d) {
  d.field("connectedBody", &CharacterJoint::connectedBody)
      .field("anchor", &CharacterJoint::anchor)
      .field("swingLimit", &CharacterJoint::swingLimit)
      .field("twistLimit", &CharacterJoint::twistLimit);
}

CharacterJoint::CharacterJoint() = default;
CharacterJoint::~CharacterJoint() { delete constraint_; }

namespace {

float radiansOf(float degrees) {
  if (!std::isfinite(degrees)) degrees = 0.f;
  return std::clamp(degrees, 0.f, 180.f) * 3.14159265f / 180.f;
}

btTransform placement(const Transform& t) { return btTransform(toBt(t.rotation()), toBt(t.position())); }

}  // namespace

void CharacterJoint::start() {
  if (constraint_) return;
  Rigidbody* own = gameObject().getComponent<Rigidbody>();
  Rigidbody* other = connectedBody.get();
  if (!own || !other || own == other || !own->bulletBody() || !other->bulletBody()) {
    Log::write(LogLevel::Warning, "physics",
               "CharacterJoint on " + World::pathOf(gameObject()) +
                   " needs a Rigidbody on its object and another as connectedBody");
    return;
  }
  own_ = own;
  // One frame at the anchor, seen from both bodies: the pose of this moment is the rest.
  // Bodies sit where their transforms are (the engine moves them there at the next step).
  const Transform& a = transform();
  const btTransform joint(toBt(a.rotation()), toBt(a.transformPoint(anchor)));
  const btTransform inA = placement(a).inverse() * joint;
  const btTransform inB = placement(other->transform()).inverse() * joint;
  constraint_ = new btConeTwistConstraint(*own->bulletBody(), *other->bulletBody(), inA, inB);
  const float swing = radiansOf(swingLimit);
  constraint_->setLimit(swing, swing, radiansOf(twistLimit));
  Physics::of(world()).dynamicsWorld().addConstraint(constraint_, true);
}

void CharacterJoint::release() {
  if (!constraint_) return;
  // A body that went first has already taken the joint out of the world (and may be
  // freed): only a joint whose two bodies live is removed here.
  if (own_.get() && connectedBody.get()) Physics::of(world()).dynamicsWorld().removeConstraint(constraint_);
  delete constraint_;
  constraint_ = nullptr;
}

void CharacterJoint::onEnable() {
  if (hasStarted()) start();
}
void CharacterJoint::onDisable() { release(); }
void CharacterJoint::onDestroy() { release(); }

}  // namespace sv
