#pragma once
// A ball joint with limits between this object's rigid body and `connectedBody`: the joint
// of a ragdoll's limb. It holds the two bodies at `anchor` (a point in this object's
// space) in the pose they have when the joint first runs, so a dead body posed like the
// living model keeps that pose as its rest and folds from there. The limb may swing up to
// `swingLimit` degrees from that pose and twist up to `twistLimit` degrees about it;
// jointed bodies do not collide with each other.
//
// The joint is made on the component's first frame (after whoever placed the parts has
// done so) and goes with the component, or with either body (see bodyGone in the module).
#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"
#include "platform/math/Vector.hpp"

class btConeTwistConstraint;

namespace sv {

template <class T>
class Describe;
class Rigidbody;

class CharacterJoint final : public Behaviour {
  SV_COMPONENT(CharacterJoint, Behaviour)

 public:
  CharacterJoint();
  ~CharacterJoint() override;

  // Designer fields.
  Ref<Rigidbody> connectedBody;
  Vec3 anchor{0.f};         // in this object's space
  float swingLimit = 40.f;  // degrees, 0..180
  float twistLimit = 20.f;  // degrees, 0..180

  // Whether the Bullet joint exists and holds the two bodies.
  bool jointed() const { return constraint_ != nullptr; }

  void start() override;
  // Enabled again after a first frame: jointed anew in the pose of that moment.
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  static void describe(Describe<CharacterJoint>& d);

 private:
  void release();

  btConeTwistConstraint* constraint_ = nullptr;
  Ref<Rigidbody> own_;
};

}  // namespace sv
