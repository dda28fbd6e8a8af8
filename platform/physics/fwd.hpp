#pragma once
// Forward declarations of the physics module's public types (and of the Bullet types its
// headers name), for headers that only pass them around.
class btCollisionObject;
class btCollisionShape;
class btCompoundShape;
class btRigidBody;
class btDiscreteDynamicsWorld;
struct btVehicleRaycaster;
class btActionInterface;

namespace sv {
class Physics;
class Rigidbody;
class Collider;
class BoxCollider;
class SphereCollider;
class CapsuleCollider;
class TerrainCollider;
struct RaycastHit;
struct Bounds;
enum class ForceMode : unsigned char;
enum class RigidbodyConstraints : unsigned char;
}  // namespace sv
