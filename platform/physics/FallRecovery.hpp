#pragma once
// Puts its object back where it started when it falls out of the world: below `floorY` (or
// at a position that is no longer a number) it returns to the position and rotation it had on
// its first frame, its rigid body (if any) stops, and the message "StopFalling" tells a
// character controller on the object to forget its fall. One log line says what happened.
// For the player and the cars of a level whose ground ends somewhere.
#include "platform/core/Component.hpp"
#include "platform/math/Quat.hpp"

namespace sv {

template <class T>
class Describe;

class FallRecovery : public Behaviour {
  SV_COMPONENT(FallRecovery, Behaviour)

 public:
  float floorY = -30.f;  // metres: lower than anything a level's ground has

  int recoveries() const { return recoveries_; }
  Vec3 spawnPosition() const { return spawnPosition_; }

  void start() override;
  void fixedUpdate() override;

  static void describe(Describe<FallRecovery>& d);

 private:
  Vec3 spawnPosition_{0.f};
  Quat spawnRotation_{};
  int recoveries_ = 0;
};

}  // namespace sv
