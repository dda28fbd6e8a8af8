#pragma once
// An in-car camera: while it is enabled the listed objects (the cabin roof, the driver's
// own body) are hidden, and shown again when it is disabled.
#include <vector>

#include "platform/core/Component.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class DriverCamera : public Behaviour {
  SV_COMPONENT(DriverCamera, Behaviour)

 public:
  std::vector<Ref<Transform>> meshes;  // designer field; empty entries are skipped

  void onEnable() override { show(false); }
  void onDisable() override { show(true); }

  static void describe(Describe<DriverCamera>& d);

 private:
  void show(bool visible);
};

}  // namespace sv::game
