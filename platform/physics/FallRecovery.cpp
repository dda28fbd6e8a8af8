/*
 * Takes the object's pose once in start() and checks its height against the floor on each fixed
 * update, moving it back there when the check fails. start() must run first, or the object would
 * go to the default pose.
 */
#include "platform/physics/FallRecovery.hpp"

#include <cmath>

#include <fmt/format.h>

#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/Rigidbody.hpp"

namespace sv {

SV_REGISTER_COMPONENT(FallRecovery)

void FallRecovery::describe(Describe<FallRecovery>& d) {
  d.field("floorY", &FallRecovery::floorY)
      .state("recoveries", &FallRecovery::recoveries_)
      .state("spawnPosition", &FallRecovery::spawnPosition_);
}

void FallRecovery::start() {
  spawnPosition_ = transform().position();
  spawnRotation_ = transform().rotation();
}

void FallRecovery::fixedUpdate() {
  const Vec3 at = transform().position();
  // Exactly at floorY still counts as inside: with -30, y = -30 stays and -30.1 recovers. NaN
  // compares false with everything, so it needs the isFinite test.
  if (isFinite(at) && !(at.y < floorY)) return;
  transform().setPositionAndRotation(spawnPosition_, spawnRotation_);
  if (Rigidbody* body = getComponent<Rigidbody>()) {
    body->setVelocity(Vec3(0.f));
    body->setAngularVelocity(Vec3(0.f));
  }
  world().sendMessage(gameObject(), "StopFalling");
  ++recoveries_;
  Log::write(LogLevel::Warning, "FallRecovery",
             fmt::format("{} fell below the world at ({:.1f}, {:.1f}, {:.1f}); put back at its spawn point",
                         gameObject().name(), at.x, at.y, at.z));
}

}  // namespace sv
