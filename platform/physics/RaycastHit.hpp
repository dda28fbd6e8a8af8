#pragma once
// The result of a ray or sphere cast: where the first thing along the ray was hit.
#include "platform/math/Vector.hpp"
#include "platform/physics/fwd.hpp"

namespace sv {

class GameObject;
class Transform;

struct RaycastHit {
  Vec3 point{0.f};      // world position of the hit
  Vec3 normal{0.f};     // unit surface normal at the hit, facing the ray's origin
  float distance = 0.f;  // from the ray's origin to `point`, along the ray
  // The collider hit; nullptr only for a Bullet object added directly to the dynamics world
  // (see Physics::dynamicsWorld), in which case `object` says what was hit.
  Collider* collider = nullptr;
  // The rigid body the collider is attached to (its own or a parent's), or nullptr.
  Rigidbody* rigidbody = nullptr;
  // The collider's transform (nullptr with the collider).
  Transform* transform = nullptr;
  const btCollisionObject* object = nullptr;

  GameObject* gameObject() const;
};

}  // namespace sv
