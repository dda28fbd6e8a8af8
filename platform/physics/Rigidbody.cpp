/*
 * Holds a rigid body's settings and hands them to its Bullet body. Mass, gravity, the kinematic
 * flag and constraints are stored in the component, which is then queued on the world's physics
 * service; velocities, forces and impulses go straight to the Bullet body, and a placement target
 * waits in the state for the step. Until awake makes the Bullet body, velocities are kept as
 * initial values and forces are dropped. Forces and non-zero velocities end in wake(), which also
 * ends dormancy.
 */
#include "platform/physics/Rigidbody.hpp"

#include <array>
#include <string_view>

#include "platform/core/Register.hpp"
#include "platform/core/Transform.hpp"
#include "platform/physics/PhysicsImpl.hpp"

namespace sv {

SV_REGISTER_COMPONENT(Rigidbody)

namespace {

struct FlagName {
  std::string_view name;
  RigidbodyConstraints value;
};
// Serves both directions of the JSON conversion; writing walks it in order, so this order is also
// that of the names in a written array.
constexpr std::array<FlagName, 10> kFlagNames{{
    {"None", RigidbodyConstraints::None},
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
}};

// Matches the exact spelling, case included. On failure `out` is left as it was.
bool flagByName(const Json& j, RigidbodyConstraints& out) {
  if (!j.is_string()) return false;
  auto s = j.get<std::string>();
  for (const auto& f : kFlagNames)
    if (f.name == s) return out = f.value, true;
  return false;
}

// Zeroes the components along frozen axes: (3, 4, 5) with FreezePositionY gives (3, 0, 5).
// `rotation` chooses which three flags are looked at.
Vec3 masked(Vec3 v, RigidbodyConstraints c, bool rotation) {
  using C = RigidbodyConstraints;
  if (hasAll(c, rotation ? C::FreezeRotationX : C::FreezePositionX)) v.x = 0.f;
  if (hasAll(c, rotation ? C::FreezeRotationY : C::FreezePositionY)) v.y = 0.f;
  if (hasAll(c, rotation ? C::FreezeRotationZ : C::FreezePositionZ)) v.z = 0.f;
  return v;
}

}  // namespace

Rigidbody::Rigidbody() : state_(std::make_unique<State>()) {}
// Defined here because deleting the state needs its complete type, which the public header only
// declares.
Rigidbody::~Rigidbody() = default;

void Rigidbody::describe(Describe<Rigidbody>& d) {
  d.field("mass", &Rigidbody::mass_)
      .field("drag", &Rigidbody::drag_)
      .field("angularDrag", &Rigidbody::angularDrag_)
      .field("useGravity", &Rigidbody::useGravity_)
      .field("isKinematic", &Rigidbody::isKinematic_)
      .field("constraints", &Rigidbody::constraints_)
      .field("velocity", &Rigidbody::initialVelocity_)
      .field("angularVelocity", &Rigidbody::initialAngularVelocity_);
}

void Rigidbody::awake() {
  Physics::of(world());  // the service exists before its first body
  // The first step builds the body's shape from its parts; until then it holds one empty
  // shape that all bodies not built yet share.
  static btCompoundShape unbuilt(false, 0);
  // Mass 0 makes the body static for Bullet until it is built, and with no motion state its
  // placement is kept in the body itself.
  btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, &unbuilt);
  btRigidBody* b = &state_->body.emplace(info);
  b->setUserIndex(phys::kBodyTag);
  b->setUserIndex2(0);
  b->setUserPointer(this);
  if (mass_ < 0.f || !std::isfinite(mass_)) mass_ = 1.f;
  // Negated comparisons, so that NaN, which fails every ordering test, becomes 0 just as a
  // negative value does.
  if (!(drag_ >= 0.f)) drag_ = 0.f;
  if (!(angularDrag_ >= 0.f)) angularDrag_ = 0.f;
  if (isFinite(initialVelocity_)) b->setLinearVelocity(toBt(masked(initialVelocity_, constraints_, false)));
  if (isFinite(initialAngularVelocity_)) b->setAngularVelocity(toBt(masked(initialAngularVelocity_, constraints_, true)));
}

void Rigidbody::onEnable() {
  state_->live = true;
  auto& m = *Physics::of(world()).impl_;
  m.queue(*this);
  // Colliders below may have been static, or attached to a body further up.
  m.queueSubtree(*this);
}

void Rigidbody::onDisable() {
  state_->live = false;
  Physics::of(world()).impl_->queue(*this);
}

void Rigidbody::onDestroy() { Physics::of(world()).impl_->bodyGone(*this); }

btRigidBody* Rigidbody::bulletBody() const {
  if (state_->body) {
    // Set at the first request and not cleared here: the caller may keep the pointer. A body
    // parked right now is taken back before the caller sees it.
    state_->handedOut = true;
    if (state_->parked) Physics::of(world()).impl_->unpark(const_cast<Rigidbody&>(*this));
  }
  return state_->body.get();
}

Vec3 Rigidbody::velocity() const {
  return state_->body ? toSv(state_->body->getLinearVelocity()) : initialVelocity_;
}

void Rigidbody::setVelocity(Vec3 v) {
  if (!isFinite(v)) return;
  v = masked(v, constraints_, false);
  if (!state_->body) {
    initialVelocity_ = v;
    return;
  }
  state_->body->setLinearVelocity(toBt(v));
  // Tested after masking: (2, 0, 0) with X frozen becomes zero and wakes nothing, so stopping a
  // sleeping or dormant body leaves it asleep.
  if (sqrLength(v) > 0.f) wake();
}

Vec3 Rigidbody::angularVelocity() const {
  return state_->body ? toSv(state_->body->getAngularVelocity()) : initialAngularVelocity_;
}

void Rigidbody::setAngularVelocity(Vec3 w) {
  if (!isFinite(w)) return;
  w = masked(w, constraints_, true);
  if (!state_->body) {
    initialAngularVelocity_ = w;
    return;
  }
  state_->body->setAngularVelocity(toBt(w));
  if (sqrLength(w) > 0.f) wake();
}

void Rigidbody::setIsKinematic(bool on) {
  if (on == isKinematic_) return;
  isKinematic_ = on;
  if (state_->body) Physics::of(world()).impl_->queue(*this);
}

void Rigidbody::setUseGravity(bool on) {
  if (on == useGravity_) return;
  useGravity_ = on;
  if (state_->body) Physics::of(world()).impl_->queue(*this);
}

void Rigidbody::setMass(float kg) {
  if (!std::isfinite(kg)) return;
  // Raised before the comparison, so setMass(0) stores 0.0001 and a second setMass(0) returns
  // without queueing the body again.
  kg = std::max(kg, 1e-4f);
  if (kg == mass_) return;
  mass_ = kg;
  if (state_->body) Physics::of(world()).impl_->queue(*this);
}

void Rigidbody::setConstraints(RigidbodyConstraints c) {
  c = c & RigidbodyConstraints::FreezeAll;
  if (c == constraints_) return;
  constraints_ = c;
  if (btRigidBody* b = state_->body.get()) {
    // Frozen axes stop at once, so that nothing drifts along them until the next step.
    b->setLinearVelocity(toBt(masked(toSv(b->getLinearVelocity()), c, false)));
    b->setAngularVelocity(toBt(masked(toSv(b->getAngularVelocity()), c, true)));
    Physics::of(world()).impl_->queue(*this);
  }
}

void Rigidbody::setFreezeRotation(bool on) {
  // Clearing takes off all three rotation flags, even one set alone: 0x3f & ~0x38 leaves 0x07, the
  // position flags.
  setConstraints(on ? constraints_ | RigidbodyConstraints::FreezeRotation
                    : constraints_ & ~RigidbodyConstraints::FreezeRotation);
}

void Rigidbody::addForce(Vec3 f, ForceMode mode) {
  btRigidBody* b = state_->body.get();
  if (!b || isKinematic_ || !isFinite(f)) return;
  btVector3 v = toBt(f);
  switch (mode) {
    case ForceMode::Force: b->applyCentralForce(v); break;
    // Bullet divides by mass again, so 3 m/s² on a 2 kg body goes in as 6 N.
    case ForceMode::Acceleration: b->applyCentralForce(v * mass_); break;
    case ForceMode::Impulse: b->applyCentralImpulse(v); break;
    // Bullet's force and impulse calls apply the linear factor themselves; a velocity written
    // directly needs it here, or it would move the body along locked axes.
    case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + v * b->getLinearFactor()); break;
  }
  wake();
}

void Rigidbody::addTorque(Vec3 t, ForceMode mode) {
  btRigidBody* b = state_->body.get();
  if (!b || isKinematic_ || !isFinite(t)) return;
  btVector3 v = toBt(t);
  auto throughInertia = [&](const btVector3& w) {
    // World inertia times w: turns an angular acceleration into the torque that gives it.
    const btMatrix3x3& r = b->getWorldTransform().getBasis();
    // Bullet keeps the inverse inertia as a diagonal in the body's own axes, so w is turned into
    // them, divided and turned back. With no rotation and an inverse of 0.5, 3 rad/s² needs a
    // torque of 6. An axis with inverse 0 cannot be turned and gives 0 instead of a division by
    // zero.
    btVector3 local = r.transpose() * w;
    btVector3 inv = b->getInvInertiaDiagLocal();
    local = btVector3(inv.x() > 0 ? local.x() / inv.x() : 0, inv.y() > 0 ? local.y() / inv.y() : 0,
                      inv.z() > 0 ? local.z() / inv.z() : 0);
    return r * local;
  };
  switch (mode) {
    case ForceMode::Force: b->applyTorque(v); break;
    case ForceMode::Acceleration: b->applyTorque(throughInertia(v)); break;
    case ForceMode::Impulse: b->applyTorqueImpulse(v); break;
    case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + v * b->getAngularFactor()); break;
  }
  wake();
}

void Rigidbody::addForceAtPosition(Vec3 f, Vec3 p, ForceMode mode) {
  btRigidBody* b = state_->body.get();
  if (!b || isKinematic_ || !isFinite(f) || !isFinite(p)) return;
  // Bullet takes the point as an offset from the centre of mass, in world axes; a zero offset
  // gives no turn.
  btVector3 v = toBt(f), rel = toBt(p) - b->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force: b->applyForce(v, rel); break;
    case ForceMode::Acceleration: b->applyForce(v * mass_, rel); break;
    case ForceMode::Impulse: b->applyImpulse(v, rel); break;
    // Sent as an impulse of v times mass, so the centre gains v while the turn still depends on
    // the body's inertia.
    case ForceMode::VelocityChange: b->applyImpulse(v * mass_, rel); break;
  }
  wake();
}

Vec3 Rigidbody::position() const {
  if (state_->inWorld) return toSv(state_->body->getWorldTransform().getOrigin());
  return transform().position();
}

Quat Rigidbody::rotation() const {
  if (state_->inWorld) return toSv(state_->body->getWorldTransform().getRotation());
  return transform().rotation();
}

void Rigidbody::movePosition(Vec3 p) {
  if (!isFinite(p)) return;
  auto& s = *state_;
  // The first call of either move function seeds the target with the current placement, so the
  // part not set keeps its value. A later call edits the same target, so position and rotation
  // combine in either order, and the count rises once per pending target.
  if (!s.hasTarget) {
    if (!s.target) s.target = std::make_unique<btTransform>();
    *s.target = Physics::Impl::bodyWorld(*this);
    ++Physics::Impl::targetsSet;
  }
  s.target->setOrigin(toBt(p));
  s.hasTarget = true;
  dormant_ = false;
}

void Rigidbody::moveRotation(Quat r) {
  if (!isFinite(r)) return;
  auto& s = *state_;
  if (!s.hasTarget) {
    if (!s.target) s.target = std::make_unique<btTransform>();
    *s.target = Physics::Impl::bodyWorld(*this);
    ++Physics::Impl::targetsSet;
  }
  s.target->setRotation(toBt(r.normalized()));
  s.hasTarget = true;
  dormant_ = false;
}

bool Rigidbody::isSleeping() const {
  // A body that merely wants to deactivate still counts as awake.
  return state_->body && state_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::wakeUp() { wake(); }

void Rigidbody::wake() {
  dormant_ = false;
  if (btRigidBody* b = state_->body.get()) Physics::of(world()).impl_->wake(*this, *b);
}

void Rigidbody::sleep() {
  // Leaves `dormant_` alone: this is ordinary sleep, not the carried mode.
  if (btRigidBody* b = state_->body.get()) Physics::Impl::putToSleep(*b);
}

void Rigidbody::setDormant(bool on) {
  if (on == dormant_) return;
  dormant_ = on;
  btRigidBody* b = state_->body.get();
  // A body not in the simulation yet, or kinematic as it stands, takes the mode when it is
  // (re)built as a dynamic one.
  if (!b || !state_->inWorld || state_->kinematic) return;
  if (on)
    Physics::Impl::putToSleep(*b);
  else
    Physics::of(world()).impl_->wake(*this, *b);
}

}  // namespace sv

void sv::FieldTraits<sv::RigidbodyConstraints>::read(const RigidbodyConstraints& v, Json& out) {
  // Only these two values become a single string; FreezePosition or FreezeRotation falls through
  // to the array below.
  for (const auto& f : kFlagNames)
    if (f.value == v && (v == RigidbodyConstraints::None || v == RigidbodyConstraints::FreezeAll)) {
      out = std::string(f.name);
      return;
    }
  out = Json::array();
  for (const auto& f : kFlagNames) {
    unsigned bits = static_cast<unsigned>(f.value);
    // Keeps single-bit entries: 0x08 & 0x07 is 0, while 0x38 & 0x37 is 0x30 and is skipped.
    // FreezeRotation is thus written as its three axis names.
    if (bits && (bits & (bits - 1)) == 0 && hasAll(v, f.value)) out.push_back(std::string(f.name));
  }
}

bool sv::FieldTraits<sv::RigidbodyConstraints>::write(RigidbodyConstraints& v, const Json& in, FieldContext&,
                                                      std::string& why) {
  // Filled in before parsing, so each failing return already carries the message; success clears
  // it.
  why = "a constraint name (\"None\", \"FreezeAll\", \"FreezeRotationX\", ...) or an array of them";
  RigidbodyConstraints c = RigidbodyConstraints::None;
  if (in.is_string()) {
    if (!flagByName(in, c)) return false;
  } else if (in.is_array()) {
    // Combined names are accepted too: FreezePosition with FreezeRotationX gives 0x07 | 0x08 =
    // 0x0f. An empty array means None.
    for (const Json& e : in) {
      RigidbodyConstraints f;
      if (!flagByName(e, f)) return false;
      c = c | f;
    }
  } else {
    return false;
  }
  // Assigned only once everything has parsed, so one bad name in an array leaves the old
  // constraints whole.
  v = c;
  why.clear();
  return true;
}
