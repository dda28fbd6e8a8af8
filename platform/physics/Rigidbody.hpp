#pragma once
// A rigid body: puts its object under the physics simulation. Its shape is made of the
// solid colliders on its object and on child objects that have no rigid body of their own;
// trigger colliders among them ride along with it.
//
// - Dynamic (not kinematic): gravity, forces and contacts move it; after each physics step
//   it writes its position and rotation to its transform. Setting the transform by code
//   teleports the body there at the next step (its velocity is kept).
// - Kinematic: only code moves it (transform or movePosition); the body follows its
//   transform at each step and pushes dynamic bodies out of its way.
//
// Units: metres, kilograms, seconds; angular velocity in radians per second. Runtime changes
// of mass, kinematic flag, gravity flag and constraints take effect at the next step;
// velocities and forces apply at once to the next step.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Fields.hpp"
#include "platform/math/Quat.hpp"
#include "platform/math/Vector.hpp"
#include "platform/physics/fwd.hpp"

namespace sv {

// How addForce / addTorque treat their vector.
enum class ForceMode : unsigned char {
  Force,           // newtons, over the next step (scaled by mass)
  Acceleration,    // metres per second squared, over the next step (ignores mass)
  Impulse,         // newton seconds, at once (scaled by mass)
  VelocityChange,  // metres per second, at once (ignores mass)
};

// Axes along which the simulation may not move or turn the body. Flags: combine with |.
enum class RigidbodyConstraints : unsigned char {
  None = 0,
  FreezePositionX = 1 << 0,
  FreezePositionY = 1 << 1,
  FreezePositionZ = 1 << 2,
  FreezePosition = 0x07,
  FreezeRotationX = 1 << 3,
  FreezeRotationY = 1 << 4,
  FreezeRotationZ = 1 << 5,
  FreezeRotation = 0x38,
  FreezeAll = 0x3f,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
  return static_cast<RigidbodyConstraints>(~static_cast<unsigned>(a) & 0x3fu);
}
// True when every flag of `flags` is set in `c`.
constexpr bool hasAll(RigidbodyConstraints c, RigidbodyConstraints flags) { return (c & flags) == flags; }

class Rigidbody final : public Component {
  SV_COMPONENT(Rigidbody, Component)

 public:
  Rigidbody();
  ~Rigidbody() override;

  // Linear velocity, metres per second, world space.
  Vec3 velocity() const;
  void setVelocity(Vec3 v);
  // Radians per second about each world axis.
  Vec3 angularVelocity() const;
  void setAngularVelocity(Vec3 w);

  bool isKinematic() const { return isKinematic_; }
  void setIsKinematic(bool on);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool on);
  // Kilograms, > 0 (smaller values are raised to a small minimum).
  float mass() const { return mass_; }
  void setMass(float kg);
  // Linear and angular drag: each step the velocity is multiplied by max(0, 1 - drag * dt).
  // 0 means no drag; 10 brings a body almost to rest within a few steps.
  float drag() const { return drag_; }
  void setDrag(float d) { drag_ = d < 0.f ? 0.f : d; }
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float d) { angularDrag_ = d < 0.f ? 0.f : d; }
  RigidbodyConstraints constraints() const { return constraints_; }
  void setConstraints(RigidbodyConstraints c);
  // All rotation frozen (the position flags are kept).
  bool freezeRotation() const { return hasAll(constraints_, RigidbodyConstraints::FreezeRotation); }
  void setFreezeRotation(bool on);

  // Adds to the forces of the next step, or (Impulse, VelocityChange) to the velocity now.
  // Nothing happens on a kinematic body. Non-finite vectors are ignored.
  void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  // A force applied at a world point also turns the body.
  void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);

  // The body's current placement (what the last step produced, or its transform's).
  Vec3 position() const;
  Quat rotation() const;
  // Moves the body to this placement at the next step: a kinematic body sweeps there
  // (pushing what is in the way), a dynamic one is placed there.
  void movePosition(Vec3 p);
  void moveRotation(Quat r);

  bool isSleeping() const;
  // Wakes the body; a dormant one stops being dormant.
  void wakeUp();
  void sleep();

  // Dormant: a dynamic body that code carries while the simulation leaves it alone, for a
  // body too far from anything that could tell the difference (an animal of a far herd).
  // It sleeps: no gravity, no contacts with the ground or with other sleepers, nothing
  // written back. A move of its transform by code places it at the next step, shape and box
  // included (ray casts and contacts find it where it is drawn), without waking it. Whatever
  // wakes a body ends the mode in the step it takes effect, and isDormant() is false again:
  // an awake body running into it (it then meets it with its own mass, from the first
  // contact), a force, an impulse, a non-zero velocity, movePosition / moveRotation,
  // wakeUp(). A dormant body made kinematic sleeps as well (it does not wake the sleepers
  // around it), and is carried again once it is dynamic.
  bool isDormant() const { return dormant_; }
  void setDormant(bool on);

  // The Bullet body, for packages that build on it (a raycast vehicle, a joint). It exists
  // from creation (awake) until this component is destroyed and is always the same object;
  // it is in the dynamics world while the component's object is active (and leaves and
  // re-enters it, still the same object, when its shape or flags change at a step). Do not
  // change its collision shape, flags or mass directly: set them through this component.
  btRigidBody* bulletBody() const;

  // Colliders that make up this body (own and children's, solid and trigger), live ones.
  const std::vector<Collider*>& colliders() const { return colliders_; }

  static void describe(Describe<Rigidbody>& d);

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class Physics;
  friend class Collider;
  struct State;

  // Wakes the body and ends its dormancy (every call that wakes it goes through here).
  void wake();

  float mass_ = 1.f;
  float drag_ = 0.f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool dormant_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  Vec3 initialVelocity_{0.f};  // designer "velocity": the velocity it starts with
  Vec3 initialAngularVelocity_{0.f};

  std::vector<Collider*> colliders_;
  std::unique_ptr<State> state_;
};

}  // namespace sv

template <>
struct sv::FieldTraits<sv::RigidbodyConstraints> {
  // JSON: a flag name ("FreezeAll", "None", "FreezeRotationX"), or an array of flag names.
  static constexpr const char* kind = "flags";
  static void read(const RigidbodyConstraints& v, Json& out);
  static bool write(RigidbodyConstraints& v, const Json& in, FieldContext&, std::string& why);
};
