#pragma once
// Keeps its object exactly on a target: the target's world position and rotation, copied
// after every frame (so after the target has moved in that frame).
#include "platform/core/Component.hpp"
#include "platform/core/Transform.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class CamFixTo : public Behaviour {
  SV_COMPONENT(CamFixTo, Behaviour)

 public:
  Ref<Transform> target;  // designer field

  void start() override { myTransform = &transform(); }
  void lateUpdate() override;

  static void describe(Describe<CamFixTo>& d);

 private:
  Ref<Transform> myTransform;
};

}  // namespace sv::game
