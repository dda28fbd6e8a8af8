#pragma once
// A damage receiver that dies as a ragdoll: at zero hit points the object is replaced by a
// dead-body template (a jointed body whose parts repeat the living model's part names),
// posed exactly like the living model, and the weapon kit's action camera is handed to the
// dead body (to the part its RagdollMarker names, when it has one).
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Template.hpp"
#include "platform/math/Vector.hpp"

namespace sv {
class ActionCamera;
class RagdollMarker;
template <class T>
class Describe;
}  // namespace sv

namespace sv::game {

class Status3 : public Behaviour {
  SV_COMPONENT(Status3, Behaviour)

 public:
  // Designer fields.
  std::vector<TemplateRef> deadbody;
  int hp = 100;
  // State.
  Vec3 velositydamage{0.f};
  Ref<ActionCamera> actioncam;
  Ref<RagdollMarker> ragdollReplace;
  Ref<GameObject> deadBody;  // the body that replaced this object

  // Dies with a dead body chosen at random.
  void ApplyDamage(int damage, Vec3 velosity);
  // Dies with the dead body at deadIndex.
  void ApplyDamage(int damage, Vec3 velosity, int deadIndex);
  // Spawns dead body `index` posed like this object and removes this object; an index
  // outside the list changes nothing.
  void Dead(int index);
  // Places dst and, by name, each of its parts where src and its namesakes are.
  void CopyTransformsRecurse(Transform& src, GameObject& dst);

  void onDestroy() override;

  static void describe(Describe<Status3>& d);

 private:
  // hp -= damage without overflow; true when this hit killed.
  bool takeDamage(int damage, Vec3 velosity);
  void handCameraToBody();
};

}  // namespace sv::game
