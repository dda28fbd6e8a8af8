/*
 * Steps one Bullet world and answers ray, sweep and overlap queries against it. A step takes in
 * queued changes, simulates, writes the results to the transforms and only then calls trigger
 * handlers. Queries check their input, let a Bullet callback reject whole objects first and single
 * colliders after, then translate what is left into engine types. The frame hooks keep two flags
 * that decide whether a collider that goes away still sends its exit calls.
 */
#include "platform/physics/Physics.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Transform.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/PhysicsImpl.hpp"

namespace sv {

namespace {

// Rays longer than this are cut: far beyond any level, and short enough for float maths.
constexpr float kMaxRay = 1e5f;

// Changes direction and maxDistance in place, so callers can take origin + direction * maxDistance
// as the end and fraction * maxDistance as the length. Direction (0, 0, 2) with distance 10 ends
// 10 units away, not 20. An infinite distance is accepted and cut to kMaxRay; NaN has its own test
// because it would pass the <= 0 one.
bool prepareRay(Vec3 origin, Vec3& direction, float& maxDistance) {
  if (!isFinite(origin) || !isFinite(direction) || std::isnan(maxDistance) || maxDistance <= 0.f) return false;
  direction = normalized(direction);
  if (direction == Vec3(0.f)) return false;
  maxDistance = std::min(maxDistance, kMaxRay);
  return true;
}

// Child index of a compound part from Bullet's per-hit shape info (-1 when there is none).
int childOf(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

}  // namespace

Physics::Physics(World& world) : world_(world), impl_(std::make_unique<Impl>(world)) {}

// Defined here because deleting impl_ needs the complete Impl type, which the public header only
// declares.
Physics::~Physics() = default;

Physics& Physics::of(World& world) { return world.service<Physics>(); }

void Physics::fixedStep(World&, float dt) { step(dt); }

// While inFrame is set, a collider that is destroyed sends the exits it owes at once; outside a
// frame colliderGone drops them.
void Physics::beginFrame(World&) {
  impl_->inFrame = true;
  impl_->suppress = false;
}

// Colliders destroyed from here on are still unhooked, but call no exit handlers until the next
// step or frame boundary clears the flag.
void Physics::sceneUnloading(World&) { impl_->suppress = true; }

void Physics::endFrame(World&) {
  impl_->inFrame = false;
  impl_->suppress = false;
}

void Physics::step(float dt) {
  Impl& m = *impl_;
  // The negated comparison turns away NaN as well as zero and negative steps.
  if (!(dt > 0.f) || !std::isfinite(dt)) return;
  // stepping covers the simulation itself; depth covers trigger handlers, which deliver() runs
  // after stepping is cleared. A nested step would replace the pair and event lists while they are
  // being walked.
  if (m.stepping || m.depth > 0) {
    Log::write(LogLevel::Error, "physics", "a physics step was asked for from inside a physics step or trigger call; ignored");
    return;
  }
  m.stepping = true;
  // Calls go out from here, so a collider that a handler destroys still sends its exits
  // when a tool or test steps physics outside a frame.
  bool wasInFrame = m.inFrame;
  m.inFrame = true;
  m.suppress = false;
  // These three depend on their order: bringIn puts bodies and colliders in the world,
  // syncTransforms places them, and unparkNearMovers then looks around what both have moved or
  // woken.
  m.bringIn();
  m.syncTransforms();
  m.unparkNearMovers(dt);
  // With zero substeps Bullet advances once by exactly dt and carries no leftover time into the
  // next call.
  m.dynamics.stepSimulation(dt, 0, dt);
  // Static objects woken for this one step go back to sleep. The list holds raw pointers, so it is
  // emptied before handlers can destroy anything.
  for (btCollisionObject* o : m.resleep)
    if (o->getActivationState() == ACTIVE_TAG) o->forceActivationState(ISLAND_SLEEPING);
  m.resleep.clear();
  m.writeBack(dt);
  m.parkSleepers();
  m.gatherContacts();
  m.stepping = false;
  ++steps_;
  // Handlers run last, so they see the written transforms and the raised step count.
  m.deliver();
  m.inFrame = wasInFrame;
}

Vec3 Physics::gravity() const { return impl_->gravity; }

// A non-finite vector is ignored and the old gravity stays. The copy in impl_ is what applyProps
// gives a body when it is rebuilt.
void Physics::setGravity(Vec3 g) {
  if (!isFinite(g)) return;
  impl_->gravity = g;
  // Bodies that ignore gravity carry Bullet's flag for it and keep theirs.
  impl_->dynamics.setGravity(toBt(g));
}

btDiscreteDynamicsWorld& Physics::dynamicsWorld() { return impl_->dynamics; }

btVehicleRaycaster& Physics::vehicleRaycaster() { return impl_->vehicleRaycaster; }

// The user index tells what type the untyped user pointer has. A body with a single solid part
// returns it whatever the index, since its shape may not be a compound at all. Otherwise the index
// follows the order in which rebuildBody added the parts: of three parts, index 2 gives the last,
// while -1 or 3 gives nullptr.
Collider* Physics::colliderOf(const btCollisionObject* o, int childIndex) {
  if (!o) return nullptr;
  if (o->getUserIndex() == phys::kColliderTag) return static_cast<Collider*>(o->getUserPointer());
  if (o->getUserIndex() != phys::kBodyTag) return nullptr;
  const auto& parts = static_cast<const Rigidbody*>(o->getUserPointer())->state_->parts;
  if (parts.size() == 1) return parts[0];
  if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < parts.size()) return parts[childIndex];
  return nullptr;
}

std::size_t Physics::bodyCount() const { return impl_->bodies.size(); }
std::size_t Physics::colliderCount() const { return impl_->liveColliders; }
std::size_t Physics::parkedBodyCount() const { return impl_->parkedCount; }
// The list also holds pairs whose enter call has not gone out, for example because a collider was
// not live at its turn; those are left out.
std::size_t Physics::triggerPairCount() const {
  return static_cast<std::size_t>(std::count_if(impl_->pairs.begin(), impl_->pairs.end(), [](const phys::PairRecord& r) { return r.entered; }));
}

// ------------------------------------------------------------------------------------------
// Queries

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& out, bool hitTriggers) const {
  QueryFilter f;
  f.hitTriggers = hitTriggers;
  return raycast(origin, direction, maxDistance, out, f);
}

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& out, const QueryFilter& filter) const {
  if (!prepareRay(origin, direction, maxDistance)) return false;
  struct Callback : btCollisionWorld::ClosestRayResultCallback {
    Callback(const btVector3& from, const btVector3& to, const QueryFilter& f) : ClosestRayResultCallback(from, to), filter(f) {}
    const QueryFilter& filter;
    int child = -1;
    // Rejects an object before its shape is tested. For a body this compares only the body's own
    // transform with filter.ignore, so a single part below the ignored transform is left to
    // addSingleResult.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return ClosestRayResultCallback::needsCollision(proxy) &&
             Impl::accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      int c = childOf(r.m_localShapeInfo);
      // Returning the unchanged fraction drops this hit without shortening the ray, so something
      // behind it can still be found.
      if (filter.ignore && Impl::ignored(colliderOf(r.m_collisionObject, c), filter)) return m_closestHitFraction;
      // Bullet passes on only hits no farther than the closest so far, so the last child stored
      // belongs to the hit the base class keeps.
      child = c;
      return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
  };
  btVector3 from = toBt(origin), to = toBt(origin + direction * maxDistance);
  Callback cb(from, to, filter);
  impl_->dynamics.rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  Impl::fillHit(cb.m_collisionObject, cb.child, cb.m_hitPointWorld, cb.m_hitNormalWorld,
                cb.m_closestHitFraction * maxDistance, out);
  return true;
}

int Physics::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, std::vector<RaycastHit>& out,
                        const QueryFilter& filter) const {
  // Cleared before the ray is checked, so a refused ray leaves an empty list and not old hits.
  out.clear();
  if (!prepareRay(origin, direction, maxDistance)) return 0;
  struct Hit {
    float fraction;
    const btCollisionObject* object;
    int child;
    btVector3 normal;
  };
  struct Callback : btCollisionWorld::RayResultCallback {
    explicit Callback(const QueryFilter& f) : filter(f) {}
    const QueryFilter& filter;
    std::vector<Hit> hits;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return RayResultCallback::needsCollision(proxy) &&
             Impl::accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      int c = childOf(r.m_localShapeInfo);
      if (filter.ignore && Impl::ignored(colliderOf(r.m_collisionObject, c), filter)) return m_closestHitFraction;
      // Local normals need only the object's rotation, not its position.
      btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                       : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      hits.push_back({r.m_hitFraction, r.m_collisionObject, c, n});
      m_collisionObject = r.m_collisionObject;
      return m_closestHitFraction;  // keep looking past this hit
    }
  };
  btVector3 from = toBt(origin), to = toBt(origin + direction * maxDistance);
  Callback cb(filter);
  impl_->dynamics.rayTest(from, to, cb);
  // Hits arrive in the order Bullet visits objects, which is not by distance.
  std::sort(cb.hits.begin(), cb.hits.end(), [](const Hit& a, const Hit& b) { return a.fraction < b.fraction; });
  out.reserve(cb.hits.size());
  for (const Hit& h : cb.hits) {
    RaycastHit hit;
    Impl::fillHit(h.object, h.child, from.lerp(to, h.fraction), h.normal, h.fraction * maxDistance, hit);
    out.push_back(hit);
  }
  return static_cast<int>(out.size());
}

bool Physics::sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, RaycastHit& out,
                         const QueryFilter& filter) const {
  if (!prepareRay(origin, direction, maxDistance) || !(radius > 0.f) || !std::isfinite(radius)) return false;
  struct Callback : btCollisionWorld::ClosestConvexResultCallback {
    Callback(const btVector3& from, const btVector3& to, const QueryFilter& f) : ClosestConvexResultCallback(from, to), filter(f) {}
    const QueryFilter& filter;
    int child = -1;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return ClosestConvexResultCallback::needsCollision(proxy) &&
             Impl::accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
      // What the sphere already overlaps where it starts is not "along the way".
      if (r.m_hitFraction <= 0.f) return m_closestHitFraction;
      int c = childOf(r.m_localShapeInfo);
      if (filter.ignore && Impl::ignored(colliderOf(r.m_hitCollisionObject, c), filter)) return m_closestHitFraction;
      child = c;
      return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
  };
  btVector3 from = toBt(origin), to = toBt(origin + direction * maxDistance);
  Callback cb(from, to, filter);
  btSphereShape sphere(radius);
  impl_->dynamics.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                  btTransform(btQuaternion::getIdentity(), to), cb);
  if (!cb.hasHit()) return false;
  Impl::fillHit(cb.m_hitCollisionObject, cb.child, cb.m_hitPointWorld, cb.m_hitNormalWorld,
                cb.m_closestHitFraction * maxDistance, out);
  return true;
}

int Physics::overlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, const QueryFilter& filter) const {
  out.clear();
  if (!isFinite(center) || !(radius > 0.f) || !std::isfinite(radius)) return 0;
  btSphereShape sphere(radius);
  // The probe is never added to the world, so it and its shape can live on the stack and need no
  // removal.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
  struct Callback : btCollisionWorld::ContactResultCallback {
    Callback(const btCollisionObject* p, const QueryFilter& f, std::vector<Collider*>& o) : probe(p), filter(f), out(o) {}
    const btCollisionObject* probe;
    const QueryFilter& filter;
    std::vector<Collider*>& out;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      return o != probe && ContactResultCallback::needsCollision(proxy) && Impl::accepts(o, filter);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      // Bullet also reports points that are still a small gap apart; only zero or negative
      // distance is overlap.
      if (cp.getDistance() > 0.f) return 0.f;
      // The probe can come as either of the two objects, so the other side is picked together with
      // its own child index.
      bool probeFirst = w0->getCollisionObject() == probe;
      const btCollisionObject* o = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
      Collider* c = colliderOf(o, probeFirst ? index1 : index0);
      // One collider can give several contact points but is listed once. Foreign objects have no
      // collider and are skipped.
      if (c && !Impl::ignored(c, filter) && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
      return 0.f;
    }
  } cb(&probe, filter, out);
  impl_->dynamics.contactTest(&probe, cb);
  return static_cast<int>(out.size());
}

}  // namespace sv
