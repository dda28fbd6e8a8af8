#pragma once
// Colliders: the shapes that collide, are hit by ray casts and report trigger contacts.
//
// A collider belongs to the rigid body of its own object, or else of its nearest parent that
// has one (attachedRigidbody). A solid collider of a body is part of that body's shape; a
// collider with no rigid body is static: it never moves by itself, and moving its transform
// by code moves it at the next step.
//
// A trigger collider does not collide: it reports overlaps through onTriggerEnter, Stay and
// Exit (the rule of which pairs report is in this folder's README). Changes of the trigger
// flag, the size fields and the enabled flag take effect at the next physics step.
#include <cstdint>
#include <memory>

#include "platform/core/Component.hpp"
#include "platform/math/Vector.hpp"
#include "platform/math/Bounds.hpp"
#include "platform/physics/fwd.hpp"

namespace sv {

class Collider : public Component {
  SV_COMPONENT(Collider, Component)

 public:
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void setIsTrigger(bool on);
  // A disabled collider is out of the simulation; its contacts end with exit calls at the
  // next step.
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Where the shape sits in the object's space (times its scale); box, sphere and capsule
  // colliders take it as their designer field "center".
  Vec3 center() const { return center_; }
  void setCenter(Vec3 c);
  // Enabled, and its object active in the hierarchy: the collider takes part in physics.
  bool isLive() const { return live_ && enabled_; }

  // The rigid body on this object or, failing that, on the nearest parent; nullptr when static.
  Rigidbody* attachedRigidbody() const;

  // World-space box around the shape as of the last step (or as placed now, before it).
  Bounds bounds() const;

  // The Bullet object of a static or trigger collider; nullptr for a solid collider of a
  // rigid body (see Rigidbody::bulletBody) and before the collider first takes part.
  const btCollisionObject* bulletObject() const;

  static void describe(Describe<Collider>& d);

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 protected:
  Collider();
  // What a plain shape is made of, worked out for one scale. Two colliders of one world whose
  // forms are the same hold one Bullet shape between them: a herd of one kind would otherwise
  // keep thousands of copies of the same few shapes. The form must hold all that makeShape
  // reads, and a shape once built is never changed in place (a new size is a new shape).
  struct ShapeForm {
    enum class Kind : std::uint8_t { Own, Box, Sphere, CapsuleX, CapsuleY, CapsuleZ };
    Kind kind = Kind::Own;  // Own: built by makeShape for this collider alone
    // Box: half extents. Sphere: the radius in x. Capsule: the radius in x and the straight
    // part between the caps in y.
    Vec3 size{0.f};
  };
  virtual ShapeForm shapeForm(Vec3 /*scale*/) const { return {}; }
  // The shape in the collider's own space, scaled by the transform's `scale`, centred on the
  // origin (the caller places it at `center`). Never null. Plain colliders build it from
  // their form; others (the ground) override it.
  virtual std::unique_ptr<btCollisionShape> makeShape(Vec3 scale) const;
  // Local offset of the shape's origin from the transform: center() times the scale, or the
  // corner placement of a terrain.
  virtual Vec3 shapeOffset(Vec3 scale) const { return center_ * scale; }
  // True for colliders that stay static even under a rigid body (the ground).
  virtual bool alwaysStatic() const { return false; }
  // Size fields changed: the shape is rebuilt at the next step.
  void shapeChanged();

  Vec3 center_{0.f};

 private:
  friend class Physics;
  friend class Rigidbody;
  // What the physics module keeps of the collider as it takes part. Held in the component
  // rather than allocated apart: every collider has one, and a herd has thousands.
  struct State {
    // Held with every collider of the world that has the same form (Physics::Impl::shapeFor);
    // declared before `object`, which points at it, so that it goes last.
    std::shared_ptr<btCollisionShape> shape;
    // Standalone Bullet object (static colliders and triggers), created on first need.
    std::unique_ptr<btRigidBody> object;
    Rigidbody* body = nullptr;  // the body it is attached to as it takes part; nullptr: static
    int child = -1;             // index among the body's solid parts
    bool trigger = false;       // as it takes part
    bool inWorld = false;       // standalone object in the dynamics world
    bool part = false;          // a solid part of `body`
    bool queued = false;        // on the list of colliders to bring in at the next step
    bool shapeDirty = true;
    bool counted = false;      // counted among the live colliders
    std::uint32_t slot = ~0u;  // index in the standalone list (phys::kNoSlot: none)
    std::uint32_t stamp = 0;   // transform stamp last read
    Vec3 scale{1.f};           // transform scale the shape was built for
    // A part's placement in its body is the body's compound's transform of child `child`
    // (the identity when the part is the body's whole shape): kept once, there.
  };

  static std::unique_ptr<btCollisionShape> buildShape(const ShapeForm& form);

  bool isTrigger_ = false;
  bool enabled_ = true;
  bool live_ = false;  // between onEnable and onDisable
  State state_;
};

}  // namespace sv
