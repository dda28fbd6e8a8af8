#include "game/animals/Status3.hpp"

#include <limits>

#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/weapons/ActionCamera.hpp"
#include "platform/weapons/RagdollMarker.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(Status3)

void Status3::describe(Describe<Status3>& d) {
  d.field("deadbody", &Status3::deadbody)
      .field("hp", &Status3::hp)
      .state("velositydamage", &Status3::velositydamage)
      .state("actioncam", &Status3::actioncam)
      .state("ragdollReplace", &Status3::ragdollReplace)
      .state("deadBody", &Status3::deadBody)
      .method("Dead", &Status3::Dead);
}

bool Status3::takeDamage(int damage, Vec3 velosity) {
  if (hp <= 0) return false;
  const long long left = static_cast<long long>(hp) - damage;
  hp = left > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(left < 0 ? 0 : left);
  velositydamage = velosity;
  return hp <= 0;
}

void Status3::ApplyDamage(int damage, Vec3 velosity) {
  if (!takeDamage(damage, velosity)) return;
  // range() of an empty list would be empty: Dead then sees an index outside the list.
  Dead(deadbody.empty() ? -1 : random().range(0, static_cast<int>(deadbody.size())));
}

void Status3::ApplyDamage(int damage, Vec3 velosity, int deadIndex) {
  if (takeDamage(damage, velosity)) Dead(deadIndex);
}

void Status3::Dead(int index) {
  if (index < 0 || index >= static_cast<int>(deadbody.size()) || deadBody.get()) return;
  GameObject* body = world().instantiate(deadbody[static_cast<std::size_t>(index)], transform().position(), Quat());
  if (!body) return;
  deadBody = body;
  ragdollReplace = body->getComponent<RagdollMarker>();
  actioncam = world().findObjectOfType<ActionCamera>();
  if (ActionCamera* cam = actioncam.get()) cam->lookAtTarget = body;
  CopyTransformsRecurse(transform(), *body);
  world().destroy(&gameObject());
}

void Status3::CopyTransformsRecurse(Transform& src, GameObject& dst) {
  Transform& to = dst.transform();
  to.setPositionAndRotation(src.position(), src.rotation());
  if (ActionCamera* cam = actioncam.get(); cam && cam->lookAtRoot.get() == &gameObject())
    if (RagdollMarker* marker = ragdollReplace.get()) cam->lookAtTarget = marker->lookAtObject;
  for (std::size_t i = 0; i < to.childCount(); ++i) {
    Transform* child = to.child(i);
    for (std::size_t j = 0; j < src.childCount(); ++j)
      if (Transform* namesake = src.child(j); namesake->gameObject().name() == child->gameObject().name()) {
        CopyTransformsRecurse(*namesake, child->gameObject());
        break;
      }
  }
}

void Status3::onDestroy() { handCameraToBody(); }

void Status3::handCameraToBody() {
  // The bullet that killed starts the action camera on this object after the hit was
  // dealt, so the hand-over in Dead is undone at once; once this object is gone the
  // camera would lose its target. It follows the dead body instead.
  GameObject* body = deadBody.get();
  if (!body) return;
  ActionCamera* cam = world().findObjectOfType<ActionCamera>();
  if (!cam || cam->lookAtRoot.get() != &gameObject()) return;
  RagdollMarker* marker = ragdollReplace.get();
  GameObject* target = marker && marker->lookAtObject.get() ? marker->lookAtObject.get() : body;
  cam->lookAtRoot = body;
  cam->lookAtTarget = target;
}

}  // namespace sv::game
