/*
 * Each update tests one of two end conditions, silence or elapsed time, and asks the world to
 * destroy the object once it is met.
 */
#include "platform/weapons/SelfDestruct.hpp"

#include "platform/audio/AudioSource.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"

namespace sv {

SV_REGISTER_COMPONENT(SelfDestruct)

void SelfDestruct::describe(Describe<SelfDestruct>& d) {
  d.field("seconds", &SelfDestruct::seconds).field("untilSilent", &SelfDestruct::untilSilent);
}

void SelfDestruct::update() {
  if (untilSilent) {
    auto* source = getComponent<AudioSource>();
    // An object without an audio source counts as silent and goes at once.
    if (source && source->isPlaying()) return;
  } else {
    elapsed_ += time().deltaTime;
    if (elapsed_ < seconds) return;
  }
  if (!gameObject().isDestroying()) world().destroy(&gameObject());
}

}  // namespace sv
