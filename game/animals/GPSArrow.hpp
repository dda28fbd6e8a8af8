#pragma once
// Keeps a marker hovering 70 units above an object and turning with it, after every frame.
#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"
#include "platform/math/Quat.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class GPSArrow : public Behaviour {
  SV_COMPONENT(GPSArrow, Behaviour)

 public:
  // Designer field: the object to follow.
  Ref<Transform> player;

  static constexpr float kHover = 70.f;

  void start() override;
  void lateUpdate() override;

  static void describe(Describe<GPSArrow>& d);

 private:
  Quat rot;  // the marker's own rotation on its first frame, kept in the followed frame
};

}  // namespace sv::game
