#pragma once
// The car's camera button: each press shows the next of the listed views and hides the one
// showing; after the last, none shows and the chase camera behind the car has the screen
// again. Which view shows is read from the views themselves, so a view switched off by
// anything else simply starts the round again from the first.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class CameraCycle : public Behaviour {
  SV_COMPONENT(CameraCycle, Behaviour)

 public:
  std::vector<Ref<GameObject>> views;  // designer field; empty entries are skipped

  void Next();

  static void describe(Describe<CameraCycle>& d);
};

}  // namespace sv::game
