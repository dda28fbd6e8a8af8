#pragma once
// The physics service: one Bullet dynamics world per sv::World. It steps once per fixed step
// (after the fixed updates), then hands out the trigger contacts of that step.
//
// A fixed step, in order:
//   1. colliders and bodies changed since the last step are brought in: added, removed,
//      reshaped (trigger flag, size), re-flagged (kinematic, constraints, mass); transforms
//      moved by code are read (static colliders move, kinematic bodies follow, dynamic bodies
//      are teleported);
//   2. Bullet steps by dt;
//   3. dynamic bodies write their placement to their transforms; drag is applied;
//   4. trigger contacts of the step are compared with the last step's and delivered: exits,
//      then enters, then stays.
//
// Custom Bullet objects (a raycast vehicle, a joint): use dynamicsWorld() and the bodies of
// Rigidbody components (Rigidbody::bulletBody). An action added with
// dynamicsWorld().addAction() is updated inside each step (before the transforms are written
// back), and must be removed before the body it drives goes away. Foreign objects added with
// addRigidBody / addCollisionObject collide and are hit by ray casts (RaycastHit::collider is
// then nullptr) but never report trigger contacts; their owner removes and deletes them.
// Wheel rays should use vehicleRaycaster(), which skips triggers.
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/System.hpp"
#include "platform/math/Vector.hpp"
#include "platform/physics/RaycastHit.hpp"
#include "platform/physics/fwd.hpp"

namespace sv {

class World;
class Transform;

// What a query may hit.
struct QueryFilter {
  bool hitTriggers = false;
  // Colliders on this object or any of its children are skipped (e.g. the caster's own body).
  const Transform* ignore = nullptr;
};

class Physics final : public System {
 public:
  explicit Physics(World& world);
  ~Physics() override;
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // Convenience: the physics service of the collider's or body's world.
  static Physics& of(World& world);

  int order() const override { return -50; }
  void beginFrame(World& world) override;
  void fixedStep(World& world, float dt) override;
  void sceneUnloading(World& world) override;
  void endFrame(World& world) override;

  // One whole physics step (the fixed step calls this with the world's fixed delta time).
  void step(float dt);

  Vec3 gravity() const;
  void setGravity(Vec3 g);  // (0, -9.81, 0) to start with

  // The first collider along the ray within maxDistance (direction need not be unit
  // length). Triggers are skipped unless hitTriggers. False (and `out` untouched) when
  // nothing is hit or the ray is not finite or has no direction.
  bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& out, bool hitTriggers = false) const;
  bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& out, const QueryFilter& filter) const;
  // Every collider along the ray, nearest first; returns how many were put in `out`
  // (which is cleared first).
  int raycastAll(Vec3 origin, Vec3 direction, float maxDistance, std::vector<RaycastHit>& out,
                 const QueryFilter& filter = {}) const;
  // A sphere of `radius` swept along the ray: the first collider it touches. Colliders the
  // sphere overlaps at the start are not reported.
  bool sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, RaycastHit& out,
                  const QueryFilter& filter = {}) const;
  // Colliders that overlap the sphere (by their shapes, not only their bounds); returns how
  // many were put in `out` (which is cleared first).
  int overlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, const QueryFilter& filter = {}) const;

  // ---- for packages built on Bullet (vehicle, joints): see the top of this file
  btDiscreteDynamicsWorld& dynamicsWorld();
  // Ray caster for btRaycastVehicle (instead of Bullet's default one, which a trigger in the
  // way blinds): the first solid collider along the ray; triggers are skipped.
  btVehicleRaycaster& vehicleRaycaster();
  // The collider behind a Bullet object (childIndex: the compound child from a contact or
  // ray result, -1 when unknown), or nullptr for foreign objects.
  static Collider* colliderOf(const btCollisionObject* object, int childIndex = -1);

  // ---- counts, for tests and benchmarks
  std::size_t bodyCount() const;          // rigid bodies in the simulation
  std::size_t colliderCount() const;      // live colliders
  // Bodies at rest with nothing awake near them, which Bullet's per-body work leaves out
  // until something could wake them (they are still hit by queries where they lie).
  std::size_t parkedBodyCount() const;
  std::size_t triggerPairCount() const;   // pairs in trigger contact after the last step
  std::uint64_t stepCount() const { return steps_; }

 private:
  friend class Rigidbody;
  friend class Collider;
  struct Impl;
  World& world_;
  std::unique_ptr<Impl> impl_;
  std::uint64_t steps_ = 0;
};

}  // namespace sv
