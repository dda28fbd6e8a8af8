/*
 * Copies position and rotation from the target in lateUpdate; scale is left alone, and without a
 * target the object stays where it was.
 */
#include "game/vehicle/CamFixTo.hpp"

#include "platform/core/Register.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(CamFixTo)

void CamFixTo::describe(Describe<CamFixTo>& d) { d.field("target", &CamFixTo::target); }

void CamFixTo::lateUpdate() {
  const Transform* to = target.get();
  Transform* self = myTransform.get();
  if (!to || !self) return;
  self->setPosition(to->position());
  self->setRotation(to->rotation());
}

}  // namespace sv::game
