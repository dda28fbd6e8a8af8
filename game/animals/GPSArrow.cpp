/*
 * Takes the marker's rotation once in start; lateUpdate reuses it after the frame's updates have
 * run, and leaves the marker alone without a target.
 */
#include "game/animals/GPSArrow.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Register.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(GPSArrow)

void GPSArrow::describe(Describe<GPSArrow>& d) { d.field("player", &GPSArrow::player); }

void GPSArrow::start() { rot = transform().rotation(); }

void GPSArrow::lateUpdate() {
  const Transform* target = player.get();
  if (!target) return;
  const Vec3 at = target->position();
  // rot multiplies from the right, so it applies in the target's own frame.
  transform().setPositionAndRotation({at.x, at.y + kHover, at.z}, target->rotation() * rot);
}

}  // namespace sv::game
