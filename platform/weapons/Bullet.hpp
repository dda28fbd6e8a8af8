#pragma once
// A bullet of the first-person kit: one ray cast over its range along its forward direction
// (the +z of its transform) from where it was made. The first collider it meets, outside the
// shooter's own objects, is hit: every hit reaction on that collider's object gets the hit
// and the bullet, and a rigid body there is pushed by the hit force. A bullet flies once.
#include "platform/core/Component.hpp"

namespace sv {

template <class T>
class Describe;
struct RaycastHit;

class Bullet : public Behaviour {
  SV_COMPONENT(Bullet, Behaviour)

 public:
  // Designer fields.
  int damage = 10;
  int hitForce = 100;
  float range = 500.f;    // metres
  float lifeTime = 0.f;   // seconds the bullet object stays after flying; 0: removed at once
  // A hit on a reaction that marks hits hands the scene's action camera the hit object,
  // which follows the bullet from where it started.
  bool actionCamera = false;

  // Flies now unless it already has: casts the ray and calls the hit reactions. `shooter`
  // is the topmost object whose colliders the ray ignores (empty: none). Returns whether it
  // hit. Called by the gun that makes it; a bullet placed in a scene flies on its first frame.
  bool fire(GameObject* shooter = nullptr);
  bool hasFlown() const { return flown_; }
  bool hit() const { return hit_; }
  // It hit a reaction that marks hits (an animal's zone, say): the gun shows its hit marker.
  bool markedHit() const { return marked_; }
  // Unit vector the bullet flies along.
  Vec3 direction() const;
  Vec3 hitPoint() const { return hitPoint_; }

  void start() override { fire(); }

  static void describe(Describe<Bullet>& d);

 private:
  bool flown_ = false, hit_ = false, marked_ = false;
  Vec3 hitPoint_{0.f};
};

}  // namespace sv
