#include "platform/physics/PhysicsImpl.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/core/GameObject.hpp"
#include "platform/core/Growth.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Prefetch.hpp"
#include "platform/core/Transform.hpp"
#include "platform/core/World.hpp"

namespace sv {

using phys::ContactEvent;
using phys::PairKey;
using phys::PairRecord;

namespace {

constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kMovingGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kAll = btBroadphaseProxy::AllFilter;

// How near something awake has to come to a parked body to take it back: Bullet's boxes
// reach this much beyond a shape for contacts about to begin, and a step's travel more.
constexpr btScalar kParkReach = 0.25f;

bool under(const Transform& t, const Transform* root) { return root && t.isChildOf(*root); }

// Bit for bit, so that a sign of zero counts as a change (what gets written is what a dump
// shows). Only the twelve numbers in use: Bullet leaves the fourth lane of each row unset.
void keepBits(const btTransform& t, btScalar (&out)[12]) {
  const btMatrix3x3& m = t.getBasis();
  std::memcpy(out, t.getOrigin().m_floats, 3 * sizeof(btScalar));
  for (int r = 0; r < 3; ++r) std::memcpy(out + 3 * (r + 1), m[r].m_floats, 3 * sizeof(btScalar));
}

bool sameBits(const btTransform& t, const btScalar (&kept)[12]) {
  btScalar now[12];
  keepBits(t, now);
  return std::memcmp(now, kept, sizeof now) == 0;
}

bool finite(const btTransform& t) {
  const btVector3& o = t.getOrigin();
  btQuaternion q = t.getRotation();
  return std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) && std::isfinite(q.x()) &&
         std::isfinite(q.y()) && std::isfinite(q.z()) && std::isfinite(q.w());
}

// Room for one more in a body's list of its colliders: a body has a few, and a list that
// doubles would keep a spare slot or more in each of a herd's thousands of bodies.
void reserveFew(std::vector<Collider*>& v) {
  if (v.size() == v.capacity()) v.reserve(v.size() < 8 ? v.size() + 1 : 2 * v.size());
}

void refuseNonFinite(const Component& c) {
  Log::write(LogLevel::Error, "physics",
             "\"" + World::pathOf(c.gameObject()) + "\" was placed at a non-finite position or rotation; physics keeps its last placement");
}

}  // namespace

// ------------------------------------------------------------------------------------------
// Pair rule and query helpers

Physics::Impl::Side Physics::Impl::sideOf(const btCollisionObject* o) {
  Side s;
  if (o->getUserIndex() == phys::kColliderTag) {
    auto* c = static_cast<const Collider*>(o->getUserPointer());
    s.ours = true;
    s.trigger = c->state_.trigger;
    s.body = c->state_.body;
    s.collider = c;
  } else if (o->getUserIndex() == phys::kBodyTag) {
    auto* rb = static_cast<const Rigidbody*>(o->getUserPointer());
    s.ours = true;
    s.body = rb;
    s.dynamic = !rb->state_->kinematic;
  }
  return s;
}

bool Physics::Impl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
    return false;
  Side a = sideOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
  Side b = sideOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
  if (!a.ours || !b.ours) return true;
  // The parts of one body never touch each other, and its triggers do not see it.
  if (a.body && a.body == b.body) return false;
  if (a.trigger || b.trigger) {
    if (!a.body && !b.body) return false;
  } else if (!a.dynamic && !b.dynamic) {
    return false;
  }
  if (impl->parkedCount > 0) {
    auto reach = [&](const Side& parked, const btCollisionObject* other, const Side& by) {
      if (!parked.collider && parked.body && parked.body->state_->parked && (by.trigger || other->isActive()))
        impl->reached.push_back(const_cast<Rigidbody*>(parked.body));
    };
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    reach(a, o1, b);
    reach(b, o0, a);
  }
  return true;
}

bool Physics::Impl::ignored(const Collider* c, const QueryFilter& f) {
  return c && f.ignore && under(c->transform(), f.ignore);
}

bool Physics::Impl::accepts(const btCollisionObject* o, const QueryFilter& f) {
  if (o->getUserIndex2() == phys::kTriggerMark && !f.hitTriggers) return false;
  if (!f.ignore) return true;
  Side s = sideOf(o);
  if (s.collider) return !ignored(s.collider, f);
  if (s.body) return !under(s.body->transform(), f.ignore);
  return true;
}

void Physics::Impl::fillHit(const btCollisionObject* o, int child, const btVector3& point, const btVector3& normal,
                            float distance, RaycastHit& out) {
  out = RaycastHit{};
  out.point = toSv(point);
  btVector3 n = normal;
  out.normal = n.length2() > 0.f ? toSv(n.normalized()) : Vec3(0.f);
  out.distance = distance;
  out.object = o;
  out.collider = colliderOf(o, child);
  if (out.collider) {
    out.rigidbody = out.collider->state_.body;
    out.transform = &out.collider->transform();
  }
}

void* Physics::Impl::VehicleRaycaster::castRay(const btVector3& from, const btVector3& to,
                                               btVehicleRaycasterResult& result) {
  struct Callback : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      return o->hasContactResponse() && o->getUserIndex2() != phys::kTriggerMark;
    }
  } cb(from, to);
  world->rayTest(from, to, cb);
  if (!cb.hasHit()) return nullptr;
  result.m_hitPointInWorld = cb.m_hitPointWorld;
  result.m_hitNormalInWorld = cb.m_hitNormalWorld.length2() > 0.f ? cb.m_hitNormalWorld.normalized() : btVector3(0, 1, 0);
  result.m_distFraction = cb.m_closestHitFraction;
  return const_cast<btCollisionObject*>(cb.m_collisionObject);
}

// ------------------------------------------------------------------------------------------
// Set-up

btDefaultCollisionConstructionInfo Physics::Impl::poolSizes() {
  // Bullet's default pools hold 4,096 of each (about 4.4 MB a world), taken whether a level
  // needs them or not: a level of a few dozen animals keeps a few hundred manifolds. What a
  // pool cannot hold Bullet takes from the heap one by one, so a crowded level loses no
  // contact; and a level's first steps, when every animal still touches the ground awake,
  // make many more than it keeps, so once the pool has overflowed the manifolds that stay are
  // mostly on the heap and a big pool would stand mostly empty beside them.
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 1024;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
  return info;
}

Physics::Impl::Impl(World& w) : world(w) {
  dynamics.setGravity(toBt(gravity));
  // Static objects sleep; the few that code moves get their boxes updated one by one.
  dynamics.setForceUpdateAllAabbs(false);
  filter.impl = this;
  dynamics.getPairCache()->setOverlapFilterCallback(&filter);
  vehicleRaycaster.world = &dynamics;
  receivers.resize(4);
}

Physics::Impl::~Impl() {
  // Components normally leave first (the world destroys its objects before its services);
  // whatever is left must not point into a world that goes.
  for (BodyEntry& e : bodies) {
    dynamics.removeRigidBody(e.body);
    e.state->inWorld = false;
  }
  for (Collider* c : standalone) {
    dynamics.removeRigidBody(c->state_.object.get());
    c->state_.inWorld = false;
  }
}

btTransform Physics::Impl::bodyWorld(const Rigidbody& rb) {
  const Transform& t = rb.transform();
  return btTransform(toBt(t.rotation()), toBt(t.position()));
}

btTransform Physics::Impl::colliderWorld(const Collider& c) const {
  const Transform& t = c.transform();
  Quat r = t.rotation();
  return btTransform(toBt(r), toBt(t.position() + r * c.shapeOffset(t.lossyScale())));
}

// ------------------------------------------------------------------------------------------
// Bringing changes in (before each step)

void Physics::Impl::queue(Collider& c) {
  if (c.state_.queued) return;
  c.state_.queued = true;
  dirtyColliders.push_back(&c);
}

void Physics::Impl::queue(Rigidbody& rb) {
  if (rb.state_->queued) return;
  rb.state_->queued = true;
  dirtyBodies.push_back(&rb);
}

void Physics::Impl::queueSubtree(Rigidbody& rb) {
  for (Collider* c : rb.gameObject().getComponentsInChildren<Collider>(true)) queue(*c);
}

void Physics::Impl::markReshape(Rigidbody& rb, bool parts) {
  if (parts) rb.state_->partsDirty = true;
  if (rb.state_->inReshape) return;
  rb.state_->inReshape = true;
  reshape.push_back(&rb);
}

void Physics::Impl::bringIn() {
  // Bodies first: a collider attaches only to a body that takes part.
  for (std::size_t i = 0; i < dirtyBodies.size(); ++i) {
    Rigidbody* rb = dirtyBodies[i].get();
    if (!rb) continue;
    rb->state_->queued = false;
    markReshape(*rb, false);
  }
  dirtyBodies.clear();
  for (std::size_t i = 0; i < dirtyColliders.size(); ++i)
    if (Collider* c = dirtyColliders[i].get()) reconcile(*c);
  dirtyColliders.clear();
  for (std::size_t i = 0; i < reshape.size(); ++i)
    if (Rigidbody* rb = reshape[i].get()) rebuildBody(*rb);
  reshape.clear();
}

std::size_t Physics::Impl::ShapeKeyHash::operator()(const ShapeKey& k) const {
  std::uint64_t h = k.kind;
  for (std::uint32_t v : {k.x, k.y, k.z}) h = (h ^ v) * 0x100000001b3ull;
  return static_cast<std::size_t>(h ^ (h >> 29));
}

std::shared_ptr<btCollisionShape> Physics::Impl::shapeFor(const Collider& c, Vec3 scale) {
  const Collider::ShapeForm form = c.shapeForm(scale);
  if (form.kind == Collider::ShapeForm::Kind::Own) return c.makeShape(scale);
  auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
  const ShapeKey key{static_cast<std::uint8_t>(form.kind), bits(form.size.x), bits(form.size.y), bits(form.size.z)};
  std::weak_ptr<btCollisionShape>& held = shapes[key];
  if (auto shape = held.lock()) return shape;
  std::shared_ptr<btCollisionShape> shape = Collider::buildShape(form);
  held = shape;
  if (shapes.size() >= sweepShapesAt) {
    std::erase_if(shapes, [](const auto& entry) { return entry.second.expired(); });
    sweepShapesAt = std::max<std::size_t>(64, 2 * shapes.size());
  }
  return shape;
}

btTransform Physics::Impl::partLocal(const Collider::State& s) {
  const btCompoundShape* compound = s.body ? s.body->state_->compound.get() : nullptr;
  if (!compound || s.child < 0 || s.child >= compound->getNumChildShapes()) return btTransform::getIdentity();
  return compound->getChildTransform(s.child);
}

void Physics::Impl::ensureShape(Collider& c) {
  auto& s = c.state_;
  s.scale = c.transform().lossyScale();
  std::shared_ptr<btCollisionShape> shape = shapeFor(c, s.scale);
  if (s.object) s.object->setCollisionShape(shape.get());
  s.shape = std::move(shape);
  s.shapeDirty = false;
}

void Physics::Impl::detach(Collider& c) {
  auto& s = c.state_;
  if (s.inWorld) removeStandalone(c);
  if (s.body) {
    auto& rs = *s.body->state_;
    if (s.part) {
      std::erase(rs.parts, &c);
      markReshape(*s.body, true);
    }
    std::erase(s.body->colliders_, &c);
  }
  s.part = false;
  s.body = nullptr;
  s.child = -1;
}

void Physics::Impl::reconcile(Collider& c) {
  auto& s = c.state_;
  s.queued = false;
  bool live = c.isLive();
  Rigidbody* want = nullptr;
  if (live && !c.alwaysStatic()) {
    Rigidbody* rb = c.gameObject().getComponentInParent<Rigidbody>();
    if (rb && rb->state_->live) want = rb;
  }
  detach(c);
  if (live != s.counted) {
    s.counted = live;
    live ? ++liveColliders : --liveColliders;
  }
  if (!live) return;
  if (s.shapeDirty || !s.shape || c.transform().lossyScale() != s.scale) ensureShape(c);
  s.body = want;
  s.trigger = c.isTrigger_;
  if (want) {
    reserveFew(want->colliders_);
    want->colliders_.push_back(&c);
  }
  if (want && !s.trigger) {
    s.part = true;
    reserveFew(want->state_->parts);
    want->state_->parts.push_back(&c);
    markReshape(*want, true);
  } else {
    addStandalone(c);
  }
}

void Physics::Impl::wakeStatic(btCollisionObject* o) {
  // A sleeping static object and a sleeping body are never tested against each other, so
  // a static collider that appears or moves is woken for one step: its new pairs get their
  // first contact test even against bodies at rest.
  if (o->getActivationState() != ISLAND_SLEEPING) return;
  o->forceActivationState(ACTIVE_TAG);
  resleep.push_back(o);
}

void Physics::Impl::addStandalone(Collider& c) {
  auto& s = c.state_;
  if (!s.object) {
    btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, s.shape.get());
    s.object = std::make_unique<btRigidBody>(info);
    s.object->setUserIndex(phys::kColliderTag);
    s.object->setUserPointer(&c);
  } else {
    s.object->setCollisionShape(s.shape.get());
  }
  btRigidBody* o = s.object.get();
  bool follows = s.body != nullptr;  // a trigger riding on a body
  int flags = o->getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                btCollisionObject::CF_NO_CONTACT_RESPONSE);
  flags |= follows ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o->setCollisionFlags(flags);
  o->setUserIndex2(s.trigger ? phys::kTriggerMark : 0);
  btTransform xf = colliderWorld(c);
  if (!finite(xf)) {
    refuseNonFinite(c);
    xf = btTransform::getIdentity();
  }
  o->setWorldTransform(xf);
  o->setInterpolationWorldTransform(xf);
  o->setLinearVelocity(btVector3(0, 0, 0));
  o->setAngularVelocity(btVector3(0, 0, 0));
  s.stamp = c.transform().changeStamp();
  dynamics.addRigidBody(o, follows ? kMovingGroup : kStaticGroup, follows ? kAll : kAll ^ kStaticGroup);
  if (follows) {
    o->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    o->forceActivationState(ISLAND_SLEEPING);
    wakeStatic(o);
  }
  s.inWorld = true;
  s.slot = static_cast<std::uint32_t>(standalone.size());
  detail::reserveOneMore(standalone);
  standalone.push_back(&c);
}

void Physics::Impl::removeStandalone(Collider& c) {
  auto& s = c.state_;
  btRigidBody* o = s.object.get();
  dynamics.removeRigidBody(o);
  std::erase(resleep, static_cast<btCollisionObject*>(o));
  Collider* last = standalone.back();
  standalone[s.slot] = last;
  last->state_.slot = s.slot;
  standalone.pop_back();
  s.slot = phys::kNoSlot;
  s.inWorld = false;
}

void Physics::Impl::addBody(Rigidbody& rb) {
  auto& s = *rb.state_;
  dynamics.addRigidBody(s.body.get(), kMovingGroup, kAll);
  s.inWorld = true;
  s.slot = static_cast<std::uint32_t>(bodies.size());
  // A herd's worth of entries: doubling would leave up to as many again standing empty.
  detail::reserveOneMore(bodies);
  bodies.push_back({&rb, &s, &rb.transform(), s.body.get(), s.childParts.data(),
                    static_cast<std::uint32_t>(s.childParts.size()), rb.transform().treeWritesCell()});
}

void Physics::Impl::removeBody(Rigidbody& rb) {
  auto& s = *rb.state_;
  if (s.parked) {
    // Whoever puts it back (rebuildBody) sets its flags afresh.
    dynamics.btCollisionWorld::removeCollisionObject(s.body.get());  // see unpark
    s.parked = false;
    --parkedCount;
  } else {
    dynamics.removeRigidBody(s.body.get());
  }
  // Noted while parked, it may have been taken back since: either way it must not be
  // looked at once it is gone.
  if (!reached.empty()) std::erase(reached, &rb);
  BodyEntry last = bodies.back();
  bodies[s.slot] = last;
  last.state->slot = s.slot;
  bodies.pop_back();
  s.slot = phys::kNoSlot;
  s.inWorld = false;
}

void Physics::Impl::applyProps(Rigidbody& rb) {
  auto& s = *rb.state_;
  btRigidBody* b = s.body.get();
  s.kinematic = rb.isKinematic_;
  if (s.kinematic) {
    b->setMassProps(0.f, btVector3(0, 0, 0));
  } else {
    float mass = std::max(rb.mass_, 1e-4f);
    btVector3 inertia(0, 0, 0);
    b->getCollisionShape()->calculateLocalInertia(mass, inertia);
    // A body without solid parts (all triggers) still needs to turn like something.
    if (!(inertia.x() > 0.f && inertia.y() > 0.f && inertia.z() > 0.f) || !std::isfinite(inertia.length2()))
      inertia = btVector3(1, 1, 1) * (0.1f * mass);
    b->setMassProps(mass, inertia);
  }
  // setMassProps marks a massless body static; a kinematic one must not be, or Bullet stops
  // deriving its velocity from its moves.
  int flags = b->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (s.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  b->setCollisionFlags(flags);
  b->updateInertiaTensor();

  auto freeze = [&](RigidbodyConstraints f) { return hasAll(rb.constraints_, f) ? 0.f : 1.f; };
  using C = RigidbodyConstraints;
  b->setLinearFactor(btVector3(freeze(C::FreezePositionX), freeze(C::FreezePositionY), freeze(C::FreezePositionZ)));
  b->setAngularFactor(btVector3(freeze(C::FreezeRotationX), freeze(C::FreezeRotationY), freeze(C::FreezeRotationZ)));
  // Drag is ours (Bullet's damping tops out at 1 and follows another curve).
  b->setDamping(0.f, 0.f);
  if (rb.useGravity_) {
    b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    b->setGravity(toBt(gravity));
  } else {
    b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b->setGravity(btVector3(0, 0, 0));
  }
  if (s.kinematic) {
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
  }
}

void Physics::Impl::rebuildBody(Rigidbody& rb) {
  auto& s = *rb.state_;
  s.inReshape = false;
  if (s.inWorld) removeBody(rb);
  if (!s.live || !s.body) return;
  btRigidBody* b = s.body.get();
  btTransform bw = bodyWorld(rb);
  if (!finite(bw)) {
    refuseNonFinite(rb);
    bw = btTransform::getIdentity();
  }
  // A change of flags or mass alone keeps the shape: animals turn kinematic and back all
  // the time, and a new compound each time would be an allocation per change.
  if (s.partsDirty) {
    s.partsDirty = false;
    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = nullptr;
    s.childParts.clear();
    if (s.parts.size() == 1 && &s.parts[0]->gameObject() == &rb.gameObject() &&
        s.parts[0]->shapeOffset(s.parts[0]->state_.scale) == Vec3(0.f)) {
      // The common case: one shape on the body's own object, centred on it.
      Collider& c = *s.parts[0];
      c.state_.child = 0;
      shape = c.state_.shape.get();
    } else {
      // The body's own, even beside bodies of its kind whose parts share their shapes: each
      // part's place in it comes from two world placements, so it differs in the last bits
      // from body to body, and the simulation's results follow those bits.
      compound = std::make_unique<btCompoundShape>(s.parts.size() > 8, static_cast<int>(s.parts.size()));
      btTransform inv = bw.inverse();
      s.childParts.reserve(static_cast<std::size_t>(std::count_if(
          s.parts.begin(), s.parts.end(), [&](const Collider* c) { return &c->gameObject() != &rb.gameObject(); })));
      for (std::size_t i = 0; i < s.parts.size(); ++i) {
        Collider& c = *s.parts[i];
        c.state_.child = static_cast<int>(i);
        const std::uint32_t stamp = c.transform().changeStamp();
        compound->addChildShape(inv * colliderWorld(c), c.state_.shape.get());
        if (&c.gameObject() != &rb.gameObject()) {
          s.childParts.push_back({&c.transform(), &c, stamp});
          s.childParts.back().keepLocal();
        }
      }
      shape = compound.get();
    }
    b->setCollisionShape(shape);
    s.compound = std::move(compound);
    s.scale = rb.transform().lossyScale();
  }
  applyProps(rb);
  b->setWorldTransform(bw);
  b->setInterpolationWorldTransform(bw);
  s.stamp = rb.transform().changeStamp();
  s.wrote = false;
  s.boxed = false;
  addBody(rb);
  // Put into the world anywhere, it may be touching a parked body already (a dormant one
  // sleeps on, and sleepers do not meet).
  if (parkedCount > 0 && !rb.dormant_) teleported.push_back(&rb);
  // A dormant body goes on sleeping where it is, whether it turns dynamic (an animal far
  // away setting off from a rest) or kinematic (stopping to graze): a kinematic body awake
  // would wake every sleeper whose box it overlaps.
  if (rb.dormant_)
    putToSleep(*b);
  else
    b->activate(true);
}

void Physics::Impl::putToSleep(btRigidBody& b) {
  b.setLinearVelocity(btVector3(0, 0, 0));
  b.setAngularVelocity(btVector3(0, 0, 0));
  b.clearForces();
  b.forceActivationState(ISLAND_SLEEPING);
}

namespace {

// The step visits every body in the world, and what it reads of each (its state, its
// transform, Bullet's flags) lies in scattered allocations: asking for the lines of a body
// a few places ahead overlaps their loads instead of waiting out one miss after another.
constexpr std::size_t kAhead = 12;

// A transform keeps its change bookkeeping (when it was last checked, its stamp and its
// parent's) at its end: that line is all that a transform nobody moved is read for.
void prefetchStamp(const Transform* t) { __builtin_prefetch(reinterpret_cast<const char*>(t) + sizeof(Transform) - 16); }

}  // namespace

bool Physics::Impl::jumped(btRigidBody& b) {
  btBroadphaseProxy* proxy = b.getBroadphaseHandle();
  if (!proxy) return false;
  btVector3 lo, hi;
  b.getCollisionShape()->getAabb(b.getWorldTransform(), lo, hi);
  const btScalar slack = kParkReach / 2;
  return lo.x() < proxy->m_aabbMin.x() - slack || lo.y() < proxy->m_aabbMin.y() - slack ||
         lo.z() < proxy->m_aabbMin.z() - slack || hi.x() > proxy->m_aabbMax.x() + slack ||
         hi.y() > proxy->m_aabbMax.y() + slack || hi.z() > proxy->m_aabbMax.z() + slack;
}

void Physics::Impl::syncTransforms() {
  // First only which bodies have anything to take over. A body is looked at closely only when
  // something wrote its subtree or moved its parent since it was last looked at, or a target
  // was set: for a herd that mostly stands still, a read of each body's dense write count and
  // nothing of its transform. Reading a stamp only brings a placement up to date, so doing it
  // apart from the work on the bodies changes nothing but the order of the loads.
  touched.clear();
  const bool targets = targetsSet != targetsSeen;
  targetsSeen = targetsSet;
  const std::size_t n = bodies.size();
  // The parent as last seen: a body given another parent has its own count moved, which is
  // tested first, so a parent gone since is never read.
  auto parentStampOf = [](const BodyEntry& e) { return e.parent ? e.parent->changeStamp() : 0u; };
  auto unchanged = [&](const BodyEntry& e) {
    return e.seen && e.seenTree == *e.tree && e.seenParent == parentStampOf(e) && !(targets && e.state->hasTarget);
  };
  auto looked = [](const BodyEntry& e) { return e.seen && e.seenTree == *e.tree; };
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) {
      const BodyEntry& ahead = bodies[i + kAhead];
      __builtin_prefetch(ahead.tree);
      if (targets) __builtin_prefetch(ahead.state);
    }
    if (i + kAhead / 2 < n) {
      const BodyEntry& ahead = bodies[i + kAhead / 2];
      if (!looked(ahead)) {
        prefetchStamp(ahead.transform);
        __builtin_prefetch(ahead.state);
        __builtin_prefetch(ahead.childParts);
      }
    }
    if (i + 2 < n) {
      const BodyEntry& ahead = bodies[i + 2];
      if (!looked(ahead))
        for (std::uint32_t k = 0; k < ahead.childCount; ++k) prefetchStamp(ahead.childParts[k].transform);
    }
    BodyEntry& e = bodies[i];
    if (unchanged(e)) continue;
    bool changed = e.transform->changeStamp() != e.state->stamp || e.state->hasTarget;
    for (std::uint32_t k = 0; k < e.childCount && !changed; ++k)
      changed = e.childParts[k].transform->changeStamp() != e.childParts[k].stamp;
    e.seen = true;
    e.seenTree = *e.tree;
    e.parent = e.transform->parent();
    e.seenParent = parentStampOf(e);
    if (changed) touched.push_back(static_cast<std::uint32_t>(i));
  }
  for (std::size_t j = 0; j < touched.size(); ++j) {
    if (j + 2 < touched.size()) {
      const BodyEntry& ahead = bodies[touched[j + 2]];
      prefetchLines(ahead.body, 6 * kCacheLine);  // its placements and flags, which a move writes
    }
    const BodyEntry& e = bodies[touched[j]];
    Rigidbody* rb = e.rb;
    auto& s = *e.state;
    btRigidBody* b = e.body;
    const Transform& t = *e.transform;
    std::uint32_t stamp = t.changeStamp();
    // A dormant body is placed where its code carried it and sleeps on; Bullet refreshes
    // the boxes of awake bodies only, so its box is brought along here.
    const bool carry = carried(*rb, *b);
    // Carried, with its parts where they were in it (the common case: an animal walked on
    // by its code), the body needs no part re-placed and no scale looked at.
    const bool still = carry && partsStayed(s, t);
    bool reboxed = false;
    if (stamp != s.stamp) {
      // Moved by code: dynamic bodies are teleported (keeping their velocity), kinematic
      // ones jump there without sweeping what lies between.
      s.stamp = stamp;
      s.wrote = false;
      btTransform xf = bodyWorld(*rb);
      if (!finite(xf)) {
        // Bullet's broadphase cannot hold a NaN; the body stays and writes its placement back.
        refuseNonFinite(*rb);
        wake(*rb, *b);
        continue;
      }
      b->setWorldTransform(xf);
      b->setInterpolationWorldTransform(xf);
      if (carry) {
        reboxed = true;
      } else {
        wake(*rb, *b);
        // Put down anywhere, it may land on a parked body without coming near it first; a
        // step's walk within its box's reach is found by the pair filter like any motion.
        if (parkedCount > 0 && jumped(*b)) teleported.push_back(rb);
      }
      // A code move may also have scaled it: parts are rebuilt at the next step.
      if (!still) {
        for (Collider* c : s.parts)
          if (c->transform().lossyScale() != c->state_.scale) {
            c->state_.shapeDirty = true;
            queue(*c);
          }
      }
    }
    if (s.hasTarget) {
      s.hasTarget = false;
      s.targetApplied = true;
      s.wrote = false;
      b->setWorldTransform(*s.target);
      // A kinematic body keeps its old interpolation placement, from which Bullet derives
      // the velocity it pushes others with.
      if (!s.kinematic) b->setInterpolationWorldTransform(*s.target);
      wake(*rb, *b);
    }
    if (!s.childParts.empty() && !still) {
      btTransform inv;
      bool haveInv = false, reshaped = false;
      for (auto& part : s.childParts) {
        const auto& cs = part.collider->state_;
        std::uint32_t cst = part.transform->changeStamp();
        if (cst == part.stamp) continue;
        part.stamp = cst;
        part.keepLocal();
        if (part.transform->lossyScale() != cs.scale) {
          // Scaled on its own (the body's scale is looked at above): rebuilt at the next step.
          part.collider->state_.shapeDirty = true;
          queue(*part.collider);
        }
        if (!haveInv) inv = bodyWorld(*rb).inverse(), haveInv = true;
        btTransform local = inv * colliderWorld(*part.collider);
        if (local == s.compound->getChildTransform(cs.child)) continue;
        s.compound->updateChildTransform(cs.child, local, false);
        reshaped = true;
      }
      // One box for the whole shape once its parts are all placed, not one per part.
      if (reshaped) s.compound->recalculateLocalAabb();
      // Bullet refreshes the boxes of awake bodies only: a sleeping one whose part moved
      // (animation swinging a head) would keep its old box, and ray casts and contacts
      // would look for the part where it was. It stays asleep; its box follows.
      if (reshaped && !b->isActive()) reboxed = true;
    }
    if (reboxed && b->getBroadphaseHandle()) {
      if (carry || s.parked) {
        carryBox(s, *b);
      } else {
        dynamics.updateSingleAabb(b);
        s.boxed = false;
      }
    }
  }
  for (Collider* c : standalone) {
    auto& s = c->state_;
    std::uint32_t stamp = c->transform().changeStamp();
    if (stamp == s.stamp) continue;
    s.stamp = stamp;
    if (c->transform().lossyScale() != s.scale) {
      // Rebuilt at the next step, when the object can leave and re-enter the world.
      s.shapeDirty = true;
      queue(*c);
    }
    btTransform xf = colliderWorld(*c);
    if (!finite(xf)) {
      refuseNonFinite(*c);
      continue;
    }
    btRigidBody* o = s.object.get();
    o->setWorldTransform(xf);
    o->setInterpolationWorldTransform(xf);
    if (!s.body) {
      dynamics.updateSingleAabb(o);
      wakeStatic(o);
    }
  }
}

namespace {

// The bodies of the level, among what lies in a box.
template <class F>
struct BoxQuery final : btBroadphaseAabbCallback {
  explicit BoxQuery(F f) : visit(std::move(f)) {}
  F visit;
  bool process(const btBroadphaseProxy* proxy) override {
    visit(static_cast<btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
};

Rigidbody* bodyOf(const btCollisionObject* o) {
  return o->getUserIndex() == phys::kBodyTag ? static_cast<Rigidbody*>(o->getUserPointer()) : nullptr;
}

void grow(btVector3& lo, btVector3& hi, btScalar by) {
  const btVector3 d(by, by, by);
  lo -= d;
  hi += d;
}

}  // namespace

const Rigidbody* Physics::Impl::riderOf(const btCollisionObject* o) {
  return o->getUserIndex() == phys::kColliderTag ? static_cast<const Collider*>(o->getUserPointer())->state_.body
                                                 : nullptr;
}

void Physics::Impl::park(Rigidbody& rb) {
  auto& s = *rb.state_;
  btRigidBody* b = s.body.get();
  dynamics.removeRigidBody(b);
  // Static for Bullet: left out of its per-body loops and its islands, paired with nothing
  // static (the ground, other parked bodies). Mass and velocities stay as they are.
  b->setCollisionFlags((b->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT) | btCollisionObject::CF_STATIC_OBJECT);
  dynamics.addRigidBody(b, kStaticGroup, kAll ^ kStaticGroup);
  b->forceActivationState(ISLAND_SLEEPING);
  s.parked = true;
  s.boxed = false;
  ++parkedCount;
  parkBox(s, *b);
}

void Physics::Impl::parkBox(Rigidbody::State& s, btRigidBody& b) {
  // Its box reaches beyond it, so that whatever comes near is paired with it (and noted by
  // the pair filter) at least a step before the two can touch. It sleeps: nothing tightens it.
  btVector3 lo, hi;
  reachBox(s, b, lo, hi);
  setBox(s, b, lo, hi);
}

void Physics::Impl::reachBox(const Rigidbody::State& s, const btRigidBody& b, btVector3& lo, btVector3& hi) {
  b.getCollisionShape()->getAabb(b.getWorldTransform(), lo, hi);
  // Bullet's own boxes reach this much beyond the shape, for contacts about to begin; a
  // parked body's reaches further.
  grow(lo, hi, gContactBreakingThreshold + (s.parked ? kParkReach : btScalar(0)));
}

void Physics::Impl::setBox(Rigidbody::State& s, btRigidBody& b, const btVector3& lo, const btVector3& hi) {
  s.boxMin = toSv(lo);
  s.boxMax = toSv(hi);
  s.boxed = true;
  broadphase.setAabb(b.getBroadphaseHandle(), lo, hi, &dispatcher);
}

void Physics::Impl::unpark(Rigidbody& first) {
  // Bullet wakes a whole island of bodies at rest together: the parked bodies that touch one
  // taken back come back with it, so that none of them meets the others as immovable.
  unparking.clear();
  unparking.push_back(&first);
  for (std::size_t i = 0; i < unparking.size(); ++i) {
    Rigidbody& rb = *unparking[i];
    auto& s = *rb.state_;
    if (!s.parked) continue;
    btRigidBody* b = s.body.get();
    btVector3 lo, hi;
    broadphase.getAabb(b->getBroadphaseHandle(), lo, hi);
    // Static for Bullet, it is in none of its lists of moving bodies: taking it out of the
    // world alone spares a search through all of them.
    dynamics.btCollisionWorld::removeCollisionObject(b);
    s.parked = false;
    --parkedCount;
    int flags = b->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (s.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b->setCollisionFlags(flags);
    dynamics.addRigidBody(b, kMovingGroup, kAll);
    b->forceActivationState(ISLAND_SLEEPING);
    s.boxed = false;
    s.parkWait = 4;  // not looked at again for half a second (the look runs every eighth step)
    grow(lo, hi, kParkReach);
    BoxQuery q([&](btCollisionObject* o) {
      if (Rigidbody* other = bodyOf(o); other && other->state_->parked) unparking.push_back(other);
    });
    broadphase.aabbTest(lo, hi, q);
  }
  unparking.clear();
}

void Physics::Impl::unparkNearMovers(float dt) {
  if (parkedCount == 0) {
    teleported.clear();
    return;
  }
  parking.clear();  // here: the parked bodies to take back
  auto reach = [&](const btCollisionObject* mover, btVector3 lo, btVector3 hi, btScalar by) {
    grow(lo, hi, by);
    const Rigidbody* self = bodyOf(mover);
    if (!self) self = riderOf(mover);
    BoxQuery q([&](btCollisionObject* o) {
      Rigidbody* other = bodyOf(o);
      if (other && other != self && other->state_->parked) parking.push_back(other);
    });
    broadphase.aabbTest(lo, hi, q);
  };
  const auto& movers = dynamics.getNonStaticRigidBodies();
  for (int i = 0; i < movers.size(); ++i) {
    btRigidBody* m = movers[i];
    if (!m->isActive() || !m->getBroadphaseHandle()) continue;
    // A body slower than a parked box's reach a step is paired with a parked one before it
    // can touch it (the pair filter notes it); a faster one could go from out of reach to
    // touching in one step.
    const btScalar travel = (m->getLinearVelocity().length() + m->getAngularVelocity().length()) * dt;
    if (!(travel >= kParkReach / 2) || !std::isfinite(travel)) continue;
    // Where Bullet's box of it will be this step: where its code or the last step put it,
    // and as far as its speed takes it.
    btVector3 lo, hi, plo, phi;
    m->getCollisionShape()->getAabb(m->getWorldTransform(), lo, hi);
    broadphase.getAabb(m->getBroadphaseHandle(), plo, phi);
    lo.setMin(plo);
    hi.setMax(phi);
    reach(m, lo, hi, kParkReach + travel);
  }
  for (const Ref<Rigidbody>& moved : teleported) {
    Rigidbody* rb = moved.get();
    if (!rb || !rb->state_->inWorld || rb->state_->parked) continue;
    btRigidBody* m = rb->state_->body.get();
    btVector3 lo, hi;
    m->getCollisionShape()->getAabb(m->getWorldTransform(), lo, hi);
    reach(m, lo, hi, kParkReach);
  }
  // A static object woken for this step (one that appeared or moved) meets bodies at rest.
  for (btCollisionObject* o : resleep) {
    btVector3 lo, hi;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
    reach(o, lo, hi, kParkReach);
  }
  teleported.clear();
  unparkEach(parking);
}

void Physics::Impl::unparkEach(std::vector<Rigidbody*>& listed) {
  // A body may be listed twice, or come back with another one listed before it.
  for (std::size_t i = 0; i < listed.size(); ++i)
    if (listed[i]->state_->parked) unpark(*listed[i]);
  listed.clear();
}

void Physics::Impl::parkSleepers() {
  unparkEach(reached);
  // Parking a body a few steps after it fell asleep changes nothing but when its costs end:
  // the look for bodies to park runs every eighth step.
  if ((++parkTurn & 7) != 0) return;
  parking.clear();
  const auto& list = dynamics.getNonStaticRigidBodies();
  for (int i = 0; i < list.size(); ++i) {
    btRigidBody* b = list[i];
    Rigidbody* rb = bodyOf(b);
    if (!rb || b->getActivationState() != ISLAND_SLEEPING) continue;
    auto& s = *rb->state_;
    if (s.parkWait > 0) {
      --s.parkWait;
      continue;
    }
    if (s.handedOut || s.hasTarget || b->getNumConstraintRefs() > 0 || s.inReshape) continue;
    // Nothing awake may be near enough to reach it, nor any trigger: a trigger's contact
    // with a body at rest goes on while both rest, and a parked body has no pairs with
    // anything that does not move.
    btVector3 lo, hi;
    broadphase.getAabb(b->getBroadphaseHandle(), lo, hi);
    grow(lo, hi, 2 * kParkReach);
    bool alone = true;
    BoxQuery q([&](btCollisionObject* o) {
      if (o == b || !alone) return;
      if (o->getUserIndex2() == phys::kTriggerMark) {
        alone = false;
      } else if (o->isActive() && !o->isStaticObject() && riderOf(o) != rb) {
        alone = false;
      }
    });
    broadphase.aabbTest(lo, hi, q);
    if (alone)
      parking.push_back(rb);
    else
      s.parkWait = 2;
  }
  for (Rigidbody* rb : parking) park(*rb);
  parking.clear();
}

bool Physics::Impl::partsStayed(const Rigidbody::State& s, const Transform& t) {
  if (t.lossyScale() != s.scale) return false;
  for (const auto& part : s.childParts) {
    const Transform& pt = *part.transform;
    if (pt.parent() != &t || pt.localPosition() != part.localPosition || !(pt.localRotation() == part.localRotation) ||
        pt.localScale() != part.localScale)
      return false;
  }
  return true;
}

namespace {
// How far a carried body may go before its loose box has to follow: a walk of about ten
// frames, a run of three. A parked one pairs with nothing that does not move, and what moves
// is far from a far herd: its box may be much looser, for a walk of a second or so.
constexpr btScalar kCarryMargin = 0.5f;
constexpr btScalar kParkedCarryMargin = 2.f;
}  // namespace

void Physics::Impl::carryBox(Rigidbody::State& s, btRigidBody& b) {
  btVector3 lo, hi;
  reachBox(s, b, lo, hi);
  if (s.boxed && lo.x() >= s.boxMin.x && lo.y() >= s.boxMin.y && lo.z() >= s.boxMin.z && hi.x() <= s.boxMax.x &&
      hi.y() <= s.boxMax.y && hi.z() <= s.boxMax.z)
    return;
  grow(lo, hi, s.parked ? kParkedCarryMargin : kCarryMargin);
  setBox(s, b, lo, hi);
}

void Physics::Impl::writeBack(float dt) {
  if (parkedCount > 0) {
    // A parked body neither moves nor has a target to reach (a target takes it back first):
    // what there is to write lies among the bodies Bullet still moves.
    const auto& list = dynamics.getNonStaticRigidBodies();
    for (int i = 0; i < list.size(); ++i) {
      if (i + 4 < list.size()) __builtin_prefetch(list[i + 4]->getUserPointer());
      if (const Rigidbody* rb = bodyOf(list[i])) writeBackOne(bodies[rb->state_->slot], dt);
    }
    return;
  }
  const std::size_t n = bodies.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) {
      const BodyEntry& ahead = bodies[i + kAhead];
      prefetchLines(ahead.state, sizeof(Rigidbody::State) - sizeof(btRigidBody));  // not its Bullet body
      // Bullet's activation state sits after the two placements, past the first 192 bytes.
      __builtin_prefetch(reinterpret_cast<const char*>(ahead.body) + 192);
      __builtin_prefetch(reinterpret_cast<const char*>(ahead.body) + 256);
    }
    writeBackOne(bodies[i], dt);
  }
}

void Physics::Impl::writeBackOne(const BodyEntry& e, float dt) {
  Rigidbody* rb = e.rb;
  auto& s = *e.state;
  btRigidBody* b = e.body;
  if (s.kinematic) {
    if (!s.targetApplied) return;
  } else {
    if (!b->isActive()) return;
    // Something woke a dormant body (a body ran into it, a force): it is simulated from now on.
    rb->dormant_ = false;
    s.boxed = false;  // Bullet keeps the box of an awake body tight
    if (rb->drag_ > 0.f) b->setLinearVelocity(b->getLinearVelocity() * std::max(0.f, 1.f - rb->drag_ * dt));
    if (rb->angularDrag_ > 0.f)
      b->setAngularVelocity(b->getAngularVelocity() * std::max(0.f, 1.f - rb->angularDrag_ * dt));
  }
  s.targetApplied = false;
  const btTransform& xf = b->getWorldTransform();
  Transform& t = *e.transform;
  if (!finite(xf)) {
    // A blown-up simulation must not reach the transform: the body goes back to where its
    // transform is, at rest.
    Log::write(LogLevel::Error, "physics", "\"" + World::pathOf(rb->gameObject()) + "\" left the simulation's range; it was put back at rest");
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    btTransform back = bodyWorld(*rb);
    if (finite(back)) {
      b->setWorldTransform(back);
      b->setInterpolationWorldTransform(back);
    } else {
      b->setWorldTransform(btTransform::getIdentity());
      b->setInterpolationWorldTransform(btTransform::getIdentity());
      t.setPositionAndRotation(Vec3(0.f), Quat());
    }
    s.stamp = t.changeStamp();
    s.wrote = false;
    return;
  }
  // Bodies resting in contact often come out of a step exactly where they were: writing
  // the same placement again would only mark the object moved, and every reader below it
  // would derive its placement anew.
  if (s.wrote && sameBits(xf, s.written)) return;
  t.setPositionAndRotation(toSv(xf.getOrigin()), toSv(xf.getRotation()));
  keepBits(xf, s.written);
  s.wrote = true;
  s.stamp = t.changeStamp();
  for (auto& part : s.childParts) part.stamp = part.transform->changeStamp();
}

// ------------------------------------------------------------------------------------------
// Trigger contacts

void Physics::Impl::gatherContacts() {
  touching.clear();
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* a = m->getBody0();
    const btCollisionObject* b = m->getBody1();
    if (a->getUserIndex2() != phys::kTriggerMark && b->getUserIndex2() != phys::kTriggerMark) continue;
    // A manifold keeps points a little apart from each other too; only a point of overlap
    // counts as touching.
    const btManifoldPoint* touch = nullptr;
    for (int j = 0, np = m->getNumContacts(); j < np; ++j)
      if (m->getContactPoint(j).getDistance() <= 0.f) {
        touch = &m->getContactPoint(j);
        break;
      }
    if (!touch) continue;
    Collider* ca = colliderOf(a, touch->m_index0);
    Collider* cb = colliderOf(b, touch->m_index1);
    if (!ca || !cb || ca == cb) continue;
    std::uint64_t ia = phys::packId(ca->objectId()), ib = phys::packId(cb->objectId());
    touching.push_back(ia < ib ? PairKey{ia, ib} : PairKey{ib, ia});
  }
  // Bullet may keep more than one manifold for one pair of objects, and a pair whose points
  // all overlap would otherwise count once per manifold: each pair is reported once.
  std::sort(touching.begin(), touching.end());
  touching.erase(std::unique(touching.begin(), touching.end()), touching.end());
}

void Physics::Impl::deliver() {
  nextPairs.clear();
  events.clear();
  std::size_t i = 0, j = 0;
  while (i < pairs.size() || j < touching.size()) {
    if (j == touching.size() || (i < pairs.size() && pairs[i].key < touching[j])) {
      if (pairs[i].entered) events.push_back({pairs[i].key, ContactEvent::Exit});
      ++i;
    } else if (i == pairs.size() || touching[j] < pairs[i].key) {
      nextPairs.push_back({touching[j], false});
      events.push_back({touching[j], ContactEvent::Enter});
      ++j;
    } else {
      nextPairs.push_back(pairs[i]);
      events.push_back({pairs[i].key, pairs[i].entered ? ContactEvent::Stay : ContactEvent::Enter});
      ++i, ++j;
    }
  }
  pairs.swap(nextPairs);
  // Handlers may destroy, deactivate or create anything: every event is checked again at
  // its turn, and a destroyed collider's owed exits go out at once (colliderGone).
  for (ContactEvent kind : {ContactEvent::Exit, ContactEvent::Enter, ContactEvent::Stay})
    for (std::size_t k = 0; k < events.size(); ++k) {
      if (events[k].kind != kind) continue;
      events[k].kind = ContactEvent::Done;
      deliverOne(events[k].key, kind);
    }
  events.clear();
}

void Physics::Impl::deliverOne(const PairKey& key, ContactEvent kind) {
  auto resolve = [](std::uint64_t id) { return static_cast<Collider*>(detail::resolve(phys::unpackId(id))); };
  Collider* a = resolve(key.a);
  Collider* b = resolve(key.b);
  if (!a || !b) return;
  if (kind != ContactEvent::Exit) {
    auto it = std::lower_bound(pairs.begin(), pairs.end(), key, [](const PairRecord& r, const PairKey& k) { return r.key < k; });
    if (it == pairs.end() || it->key != key) return;  // ended by an earlier handler
    if (!a->isLive() || !b->isLive()) return;          // its exit follows at the next step
    if (kind == ContactEvent::Enter) {
      if (it->entered) return;
      it->entered = true;
    } else if (!it->entered) {
      return;
    }
  }
  callReceivers(*a, *b, kind);
  a = resolve(key.a);
  b = resolve(key.b);
  if (a && b) callReceivers(*b, *a, kind);
}

void Physics::Impl::callReceivers(Collider& self, Collider& other, ContactEvent kind) {
  const int d = depth++;
  if (receivers.size() <= static_cast<std::size_t>(d)) receivers.resize(d + 1);
  receivers[d].clear();
  auto collect = [&](GameObject& o) {
    for (Component* c : o.components())
      if (c->type().isBehaviour) receivers[d].push_back(static_cast<Behaviour*>(c));
  };
  collect(self.gameObject());
  // A body hears the contacts of all its colliders, as the object that moves them.
  if (Rigidbody* rb = self.state_.body; rb && &rb->gameObject() != &self.gameObject()) collect(rb->gameObject());
  Ref<Collider> otherRef(&other);
  for (std::size_t k = 0; k < receivers[d].size(); ++k) {
    Behaviour* b = receivers[d][k].get();
    if (!b) continue;
    Collider* o = otherRef.get();
    if (!o) break;
    switch (kind) {
      case ContactEvent::Enter: b->onTriggerEnter(*o); break;
      case ContactEvent::Stay: b->onTriggerStay(*o); break;
      case ContactEvent::Exit: b->onTriggerExit(*o); break;
      case ContactEvent::Done: break;
    }
  }
  receivers[d].clear();
  --depth;
}

void Physics::Impl::colliderGone(Collider& c) {
  const std::uint64_t id = phys::packId(c.objectId());
  auto involves = [id](const PairKey& k) { return k.a == id || k.b == id; };
  // Its contacts end now, while it still exists to be named in the exit calls: entered
  // pairs, and exits of this step not handed out yet.
  std::vector<PairKey> ended;
  for (const PairRecord& r : pairs)
    if (r.entered && involves(r.key)) ended.push_back(r.key);
  std::erase_if(pairs, [&](const PairRecord& r) { return involves(r.key); });
  for (auto& e : events)
    if (e.kind == ContactEvent::Exit && involves(e.key)) {
      ended.push_back(e.key);
      e.kind = ContactEvent::Done;
    }

  Rigidbody* partOf = c.state_.part ? c.state_.body : nullptr;
  detach(c);
  if (partOf) rebuildBody(*partOf);  // its compound must not keep the shape that goes now
  if (c.state_.counted) {
    c.state_.counted = false;
    --liveColliders;
  }
  if (suppress || !inFrame) return;
  Ref<Collider> self(&c);
  for (const PairKey& key : ended) {
    std::uint64_t otherId = key.a == id ? key.b : key.a;
    auto* other = static_cast<Collider*>(detail::resolve(phys::unpackId(otherId)));
    if (!other || !self) continue;
    if (!c.gameObject().isDestroying()) callReceivers(c, *other, ContactEvent::Exit);
    other = static_cast<Collider*>(detail::resolve(phys::unpackId(otherId)));
    if (other && self && !other->gameObject().isDestroying()) callReceivers(*other, c, ContactEvent::Exit);
  }
}

void Physics::Impl::bodyGone(Rigidbody& rb) {
  auto& s = *rb.state_;
  // Joints (CharacterJoint) that hold this body leave the world before it is freed: a
  // constraint stepped after its body is gone reads freed memory.
  if (btRigidBody* b = s.body.get())
    while (b->getNumConstraintRefs() > 0) dynamics.removeConstraint(b->getConstraintRef(0));
  if (s.inWorld) removeBody(rb);
  // Its colliders stay, static from the next step on.
  std::vector<Collider*> attached = rb.colliders_;
  for (Collider* c : attached) {
    auto& cs = c->state_;
    if (cs.inWorld) removeStandalone(*c);
    cs.part = false;
    cs.body = nullptr;
    cs.child = -1;
    queue(*c);
  }
  rb.colliders_.clear();
  s.parts.clear();
}

}  // namespace sv
