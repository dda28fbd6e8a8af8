#pragma once
// The player on foot: a capsule that walks, looks and jumps, moved by sweeps through the
// physics world so that it stands on the ground, slides along walls, climbs small steps and
// gentle slopes, and never passes through a solid collider.
//
// Its driver (the game's input bridge, a script, a test) fills the intents each frame:
// aim() turns the view at once; the move direction and the jump flag are read at every
// fixed step. Yaw turns the object; pitch turns the view object (a child holding the camera
// and the guns).
//
// The capsule is the CapsuleCollider on the same object (radius, height, centre), or the
// fields below when there is none. The object's own colliders are never obstacles.
#include <memory>

#include "platform/core/Component.hpp"

namespace sv {

template <class T>
class Describe;

class FirstPersonController : public Behaviour {
  SV_COMPONENT(FirstPersonController, Behaviour)

 public:
  FirstPersonController();
  ~FirstPersonController() override;

  // ---- intents
  // Walking direction in the object's own frame (x sideways, z forward); longer than 1 is
  // cut to 1. Read at each fixed step.
  Vec3 moveDirection{0.f};
  // The character jumps whenever it stands on the ground while this is set.
  bool jump = false;
  // Sets jump; a jump asked for is also kept for the next fixed step, so that a press
  // shorter than a frame still jumps in a frame that had no fixed step.
  void setJump(bool on) {
    jump = on;
    if (on) jumpLatched_ = true;
  }
  // Forgets the fall (after the character was put somewhere else).
  void stopFalling() { verticalSpeed_ = 0.f; }
  // Turns the view by (yaw, pitch) degrees now; positive pitch looks down.
  void aim(Vec2 degrees);
  void move(Vec3 localDirection) { moveDirection = localDirection; }

  // ---- designer fields
  Ref<Transform> view;        // pitched by aim; empty: pitch is kept but turns nothing
  float walkSpeed = 5.f;      // metres per second
  float jumpSpeed = 6.f;      // metres per second upward at take-off
  float gravity = 20.f;       // metres per second squared
  float minPitch = -80.f;     // degrees (looking up)
  float maxPitch = 80.f;      // degrees (looking down)
  float stepOffset = 0.3f;    // metres: taller ledges block
  float slopeLimit = 45.f;    // degrees: steeper ground is a wall
  float radius = 0.4f;        // without a CapsuleCollider
  float height = 1.8f;
  Vec3 center{0.f};

  // ---- readings
  bool isGrounded() const { return grounded_; }
  float verticalSpeed() const { return verticalSpeed_; }
  float pitch() const { return pitch_; }
  float yaw() const;

  void awake() override;
  void fixedUpdate() override;

  static void describe(Describe<FirstPersonController>& d);

 private:
  struct Sweeper;
  void Move(Vec3 d) { move(d); }
  void Jump(bool on) { jump = on; }
  void StopFalling() { stopFalling(); }

  bool grounded_ = false;
  bool jumpLatched_ = false;
  float verticalSpeed_ = 0.f;
  float pitch_ = 0.f;
  std::unique_ptr<Sweeper> sweeper_;  // the capsule shape the sweeps use, kept between steps
};

}  // namespace sv
